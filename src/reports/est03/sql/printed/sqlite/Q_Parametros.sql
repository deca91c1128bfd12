select p.imprime_lote_abate_testeira
  from "NOVRA_PCP.PARAMETROS" p
 where p.codigo_empresa = :codigo_empresa
