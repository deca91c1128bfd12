-- The product's class, kept on each label as well.
--
-- The report statements pick labels by class through the stock view. With
-- the class on the product alone, the planner can only assume that each
-- class holds its share of the labels: to find the few labels of the carcass
-- products it reads every label in stock. On the label, the column's
-- statistics and the index below find them directly. The class stays the
-- product's: the triggers copy it, and the view reads the label's copy.

ALTER TABLE novra_pcp.lote_entrada ADD COLUMN tipo_classificacao varchar(3);

-- A label takes its product's class when it is written, and again when its
-- product changes; a class written on the label directly is replaced. The
-- product row is locked in share mode, so that a class change of the product
-- committed meanwhile is either seen here or waits for this label and then
-- updates it.
CREATE FUNCTION novra_pcp.lote_entrada__classificacao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    SELECT p.tipo_classificacao INTO NEW.tipo_classificacao
      FROM novra_ven.produto p WHERE p.sequencial_produto = NEW.sequencial_produto FOR SHARE;
    RETURN NEW;
END $$;

CREATE TRIGGER classificacao BEFORE INSERT OR UPDATE OF sequencial_produto, tipo_classificacao
    ON novra_pcp.lote_entrada FOR EACH ROW EXECUTE FUNCTION novra_pcp.lote_entrada__classificacao();

-- A product whose class changes, or that arrives after its labels, passes
-- its class to them. The copy is the plant's bookkeeping, not the writer's
-- business: both functions run with the owner's rights.
CREATE FUNCTION novra_ven.produto__classificacao() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog AS $$
BEGIN
    UPDATE novra_pcp.lote_entrada l SET tipo_classificacao = NEW.tipo_classificacao
     WHERE l.sequencial_produto = NEW.sequencial_produto
       AND l.tipo_classificacao IS DISTINCT FROM NEW.tipo_classificacao;
    RETURN NULL;
END $$;

CREATE TRIGGER classificacao AFTER INSERT OR UPDATE OF sequencial_produto, tipo_classificacao
    ON novra_ven.produto FOR EACH ROW EXECUTE FUNCTION novra_ven.produto__classificacao();

-- The stock of one class, one kind of label (item or carcass) and whether it
-- left the stock: the carcass classes' labels, and the carcasses not yet
-- quartered.
CREATE INDEX ix_lote_entrada_classificacao ON novra_pcp.lote_entrada (tipo, tipo_classificacao, liberado_saida)
    WHERE cancelado = 0 AND expedido = 0;

-- The stock view as the schema scripts define it, with the class read from
-- the label.
DO $$
DECLARE
    v_definicao text := pg_get_viewdef('novra.v_posicao_etiqueta'::regclass);
    v_nova text := regexp_replace(v_definicao, '\mp\.tipo_classificacao,', 'l.tipo_classificacao,');
BEGIN
    IF v_nova = v_definicao OR v_nova ~ '\mp\.tipo_classificacao\M' THEN
        RAISE EXCEPTION 'novra.v_posicao_etiqueta: the product''s class is not one column of the view';
    END IF;
    EXECUTE 'CREATE OR REPLACE VIEW novra.v_posicao_etiqueta AS ' || v_nova;
END $$;
