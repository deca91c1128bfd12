-- A quartering names its slaughter registration and that registration's
-- carcass. The reports join the three tables on both columns; the planner
-- takes the two conditions as independent, multiplies their selectivities
-- and expects a row or two where there are hundreds of thousands (EST024's
-- quarters of a year: 316,000 on the 1M plant, joined by lookups one by
-- one). Declared as a reference, the pair is estimated as one.
--
-- The reference is checked at the end of a transaction when it asks for
-- it: copyPlant writes the plant table by table, quarterings first.
ALTER TABLE novra_pec.registro_abate
    ADD CONSTRAINT uq_registro_abate_carcaca UNIQUE (id_registro_abate, id_carcaca_pesagem);

ALTER TABLE novra_pcp.quarteio
    ADD CONSTRAINT fk_quarteio_registro_carcaca FOREIGN KEY (id_registro_abate, id_carcaca_pesagem)
    REFERENCES novra_pec.registro_abate (id_registro_abate, id_carcaca_pesagem) DEFERRABLE;
