// The demo purchasing department. Ids are small and readable; the cast:
//
// Companies (VELDO_FIS.EMPRESA)
//   1 Laticínios Serra Azul S.A.  BMP logo; sales parameters; divergences written off on the
//                                 invoice (NOTA_ENTRADA_PARAMETROS.FORMA_BAIXAR_DIVERGENCIA 0)
//   2 Frigorífico Vale do Itajaí  no logo; sales parameters; approval workflow (FORMA 1)
//   3 Serra Azul Distribuidora    sales parameters; no invoice-entry parameters
//   4 Transportadora Rota Sul     no sales parameters: never offered in the company list
// Logins: COMPRADOR may use 1, 2 and 4 (so sees 1 and 2); AUDITOR may use 1, 2 and 3.
//
// Purchase orders (year 2026) and the invoices that deliver them, with their occurrences:
//   OC 101  Tetraflex, embalagens, 30/60/90 DDL, one approval
//           NE 1001 (nota 45872, situação O): caps short 48.000 of 50.000 (qty, total, IPI
//           differ; the carton matches). Occurrence 1 "P": one NO item, pending.
//   OC 102  Usina Santa Clara, açúcar a granel, 28/56 DDL, TWO approvals (two console rows)
//           NE 1002 (118734, O, category by material: "Quantidade" captions): price 3,92 x
//           3,85; 60 kg short at reception. Occurrence 2 "P": one NO and one NF item.
//   OC 103  BioCultura, imported, in DÓLAR COMERCIAL (index 2); ferment price adjusted to
//           USD 13,00. NE 1003 (7781, O) priced at the 5,50 rate of 24/11: the ferment
//           agrees after conversion; the rennet is invoiced in galões (GL x LT).
//           Occurrence 3 "A": its NO item "N" with a type that needs approval.
//   OC 104  Papelão Sul, 4.000 caixas delivered by TWO invoices:
//           NE 1004 (20311, L): first half. Occurrence 4 "R": item "A", accepted partial
//           delivery (ACEITA_ENTREGA_PARCIAL 1), history lines.
//           NE 1005 (20388, O): second half at 2,41 plus freight; its details compare its
//           own item, not the first invoice's. Occurrence 5 "P".
//   OC 105  Limpamax, 30/60 DDL, NO delivery forecast (PREVISAO_ENTREGA null)
//           NE 1006 (9921, O, 28 DDL): terms differ (ALTERAR PRAZO PAGAMENTO fails for want
//           of a forecast), ST and discount differ, a deposit on the detergent's drums
//           (surcharge), a film roll invoiced without order item, gloves ordered but not
//           invoiced. Occurrence 6 "P": four NO items.
//   OC 106  Protege EPI, no quotation (no order payment terms); totals equal.
//           NE 1007 (3310, O). Occurrence 7 "P" whose only item is already "A" (undo mode).
//   OC 107  Atlântico. NE 1008 (55102, O), invoice item without discount (null).
//           Occurrence 8 "P" with no items at all.
//   OC 108  Coop Vale Verde. NE 1009 (88410, situação D). Occurrence 9 "P", never listed.
//   OC 109  Bandeirante. NE 1010 (12077, F, divergences written off, model 01).
//           Occurrence 10 "R": NF item "A" marked LIBERAR PARA AJUSTES; undo is barred.
//   OC 110  Tetraflex. NE 1011 (45990, O) delivers no order on record (empty order grid).
//           Occurrence 11 "P".
//   OC 201  Três Lagoas (company 2), meat for processing, 28 DDL
//           NE 2001 (66120, O): conference data for every branch (half carcasses received
//           as quarters, offal boxes and loose livers, re-invoiced box, return report lots,
//           complementary invoice NE 2003 (F), issued return of hearts, stock adjustments in
//           and out), two conferences (latest closed by ROBERTO.SILVA), two workflow rows,
//           export and billing descriptions on the invoice grid.
//           Occurrence 20 "P": two NF items and one NO item.
//   OC 202  Salinas Mossoró. NE 2002 (5540, O): salt invoiced in kg, converted to the
//           order's sacks it matches. Its access key came back twice from the tax authority
//           (two console rows). Occurrence 21 "A": NF item "N".
//   OC 203  Bandeirante. NE 2004 (30125, L). Occurrence 22 "R": NO item "A", price corrected.
//   OC 301  company 3. NE 3001 (O). Occurrence 30 "P" (seen by AUDITOR only).
//   OC 401  company 4. NE 4001 (O). Occurrence 40 "P" (company never listed).
//
// Occurrence types 1-17 (VELDO_MAT.OCORRENCIAS_COMPRAS): every action code of both kinds,
// types with no action, types needing a justification or an approval, two inactive ones.
// Entry categories 1-8 cover the reception flag combinations; price indices 1 REAL,
// 2 DÓLAR COMERCIAL (daily), 3 IGP-M (monthly), 4 EURO (no values). Payable titles fall due
// after the delivered order's forecast (or the issue date when there is none) by the
// invoice's payment condition.

#include "erpdb/data/DemoData.h"

#include "erpdb/data/DemoParts.h"

namespace erp::erpdb {

void insertDemoData(sqlite3* db) {
    demo::insertRegisters(db);
    demo::insertPurchases(db);
    demo::insertOccurrences(db);
    demo::insertReceptions(db);
}

} // namespace erp::erpdb
