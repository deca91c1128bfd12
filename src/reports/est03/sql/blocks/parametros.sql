select p.imprime_lote_abate_testeira
  from novra_pcp.parametros p
 where p.codigo_empresa = :codigo_empresa
