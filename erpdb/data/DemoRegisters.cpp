#include "erpdb/data/CivilDate.h"
#include "erpdb/data/DemoData.h"
#include "erpdb/data/DemoParts.h"

#include <cmath>

namespace erp::erpdb::demo {

namespace {

using raw::Inserter;

void companies(sqlite3* db) {
    const raw::Bytes logo = companyLogoBmp();
    Inserter empresa(db, "VELDO_FIS.EMPRESA", {"CODIGO_EMPRESA", "RAZAO_SOCIAL", "NOME_FANTASIA", "CIDADE", "UF", "LOGOTIPO"});
    empresa.row({1, "Laticínios Serra Azul S.A.", "Serra Azul", "Poços de Caldas", "MG", logo});
    empresa.row({2, "Frigorífico Vale do Itajaí Ltda", "Frigovale", "Blumenau", "SC", nullptr});
    empresa.row({3, "Serra Azul Distribuidora de Alimentos Ltda", "Serra Azul Distribuidora", "Campinas", "SP", nullptr});
    empresa.row({4, "Transportadora Rota Sul Ltda", "Rota Sul", "Curitiba", "PR", nullptr});

    // COMPRADOR works for companies 1 and 2 (4 too, but it has no sales parameters and is
    // never offered); AUDITOR also sees company 3.
    Inserter permitted(db, "VELDO.USUARIO_EMPRESA", {"USUARIO", "CODIGO_EMPRESA"});
    const QByteArray demoUser = kDemoUser.toUtf8();
    const std::string_view buyer(demoUser.constData(), static_cast<std::size_t>(demoUser.size()));
    for (int company : {1, 2, 4})
        permitted.row({buyer, company});
    for (int company : {1, 2, 3})
        permitted.row({"AUDITOR", company});

    Inserter sales(db, "VELDO_VEN.PARAMETROS", {"CODIGO_EMPRESA", "CODIGO_ALMOXARIFADO_PADRAO", "PERCENTUAL_TOLERANCIA_RECEPCAO", "UTILIZA_ROMANEIO"});
    sales.row({1, 1, 0.5, 0});
    sales.row({2, 3, 1.0, 1});
    sales.row({3, 5, 0.5, 0});

    // Company 1 writes divergences off on the invoice, company 2 through the approval
    // workflow, company 3 has no parameters (the invoice's own panel applies).
    Inserter entry(db, "VELDO_MAT.NOTA_ENTRADA_PARAMETROS", {"CODIGO_EMPRESA", "FORMA_BAIXAR_DIVERGENCIA", "EXIGE_ORDEM_COMPRA", "PERCENTUAL_TOLERANCIA"});
    entry.row({1, 0, 1, 0.5});
    entry.row({2, 1, 1, 1.0});

    Inserter warehouse(db, "VELDO_MAT.ALMOXARIFADO", {"CODIGO_ALMOXARIFADO", "CODIGO_EMPRESA", "DESCRICAO"});
    warehouse.row({1, 1, "Almoxarifado central"});
    warehouse.row({2, 1, "Almoxarifado de embalagens"});
    warehouse.row({3, 2, "Câmara fria 01"});
    warehouse.row({4, 2, "Almoxarifado geral"});
    warehouse.row({5, 3, "Depósito Campinas"});
}

void materials(sqlite3* db) {
    Inserter unit(db, "VELDO_MAT.UNIDADE_MEDIDA", {"CODIGO_UNIDADE_MEDIDA", "DESCRICAO"});
    unit.row({"UN", "Unidade"});
    unit.row({"KG", "Quilograma"});
    unit.row({"CX", "Caixa"});
    unit.row({"RL", "Rolo"});
    unit.row({"LT", "Litro"});
    unit.row({"GL", "Galão de 5 litros"});
    unit.row({"SC", "Saco de 25 kg"});
    unit.row({"PC", "Peça"});

    Inserter material(db, "VELDO_MAT.MATERIAL", {"CODIGO_MATERIAL", "NOME", "CODIGO_UNIDADE_MEDIDA", "PERCENTUAL_TOLERANCIA", "PESO_LIQUIDO"});
    material.row({1001, "EMBALAGEM CARTONADA ASSÉPTICA 1L", "UN", 0.5, 0.028});
    material.row({1002, "TAMPA ROSQUEÁVEL 28MM BRANCA", "UN", 0.5, 0.002});
    material.row({1003, "AÇÚCAR CRISTAL TIPO 1", "KG", 1.0, 1.0});
    material.row({1004, "FERMENTO LÁCTEO LIOFILIZADO DVS 50U", "UN", nullptr, 0.05});
    material.row({1005, "CAIXA DE PAPELÃO ONDULADO 12X1L", "UN", 1.0, 0.35});
    material.row({1006, "FILME STRETCH 500MM X 25 MICRAS", "RL", nullptr, 3.2});
    material.row({1007, "DETERGENTE ALCALINO CLORADO", "LT", nullptr, 1.1});
    material.row({1008, "LUVA NITRÍLICA AZUL TAMANHO M", "CX", nullptr, 0.6});
    material.row({1009, "ÓLEO LUBRIFICANTE GRAU ALIMENTÍCIO ISO 68", "LT", nullptr, 0.87});
    material.row({1010, "LEITE EM PÓ INTEGRAL", "KG", 0.5, 1.0});
    material.row({1011, "COALHO LÍQUIDO BOVINO", "LT", nullptr, 1.0});
    material.row({2001, "SAL GROSSO PARA CHARQUE", "SC", nullptr, 25.0});
    material.row({2002, "BANDEJA DE ISOPOR 22X15CM", "UN", nullptr, 0.004});
    material.row({2003, "ETIQUETA TÉRMICA 100X150MM", "RL", nullptr, 0.45});
    material.row({3001, "MEIA CARCAÇA BOVINA RESFRIADA", "KG", 1.5, 110.0});
    material.row({3002, "QUARTO DIANTEIRO BOVINO RESFRIADO", "KG", 1.5, 52.0});
    material.row({3003, "QUARTO TRASEIRO BOVINO RESFRIADO", "KG", 1.5, 58.0});
    material.row({3004, "CAIXA DE MIÚDOS BOVINOS CONGELADOS", "KG", 2.0, 20.0});
    material.row({3005, "FÍGADO BOVINO CONGELADO", "KG", 2.0, 5.0});
    material.row({3006, "CORAÇÃO BOVINO CONGELADO", "KG", 2.0, 2.0});

    // The half carcass is received as its two quarters (a kit: ROMANEIO_COMPOSICAO = 1);
    // the offal box is not marked as a kit but has composition rows all the same.
    Inserter product(db, "VELDO_VEN.PRODUTO",
                     {"SEQUENCIAL_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO", "DESCRICAO_FATURAMENTO", "DESCRICAO_EXPORTACAO",
                      "CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_PESO", "PESO_LIQUIDO", "PESO_BRUTO", "QUANTIDADE_EMBALAGEM",
                      "ROMANEIO_COMPOSICAO", "APURACAO_QUANTIDADE_EXPEDIDA"});
    product.row({501, 3001, "Meia carcaça bovina resfriada", "MEIA CARCACA BOVINA RESFRIADA SIF 4127", "CHILLED BEEF HALF CARCASS", "KG", "KG", 110.0, 112.0, 1.0, 1, 1});
    product.row({502, 3002, "Quarto dianteiro bovino resfriado", "QUARTO DIANTEIRO BOVINO RESFRIADO SIF 4127", nullptr, "KG", "KG", 52.0, 53.0, 1.0, 0, 1});
    product.row({503, 3003, "Quarto traseiro bovino resfriado", "QUARTO TRASEIRO BOVINO RESFRIADO SIF 4127", nullptr, "KG", "KG", 58.0, 59.0, 1.0, 0, 1});
    product.row({504, 3004, "Caixa de miúdos bovinos congelados 20 kg", "CX MIUDOS BOVINOS CONGELADOS 20KG", "FROZEN BEEF OFFAL BOX 20KG", "CX", "KG", 20.0, 21.0, 1.0, 0, 1});
    product.row({505, 3005, "Fígado bovino congelado", "FIGADO BOVINO CONGELADO", "FROZEN BEEF LIVER", "KG", "KG", 5.0, 5.2, 1.0, 0, 0});
    product.row({506, 3006, "Coração bovino congelado", "CORACAO BOVINO CONGELADO", "FROZEN BEEF HEART", "KG", "KG", 2.0, 2.1, 1.0, 0, 0});
    product.row({507, 2002, "Bandeja de isopor 22x15cm", "BANDEJA ISOPOR 22X15", nullptr, "UN", nullptr, 0.004, 0.004, 500.0, 0, 0});

    Inserter composition(db, "VELDO_VEN.COMPOSICAO", {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO", "QUANTIDADE"});
    composition.row({501, 502, 1.0});
    composition.row({501, 503, 1.0});
    composition.row({504, 505, 2.0});
    composition.row({504, 506, 2.0});
}

void suppliers(sqlite3* db) {
    Inserter supplier(db, "VELDO_MAT.FORNECEDOR", {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "CIDADE", "UF", "ID_ENTIDADE"});
    supplier.row({101, "Embalagens Tetraflex Ltda", "Tetraflex", "Campinas", "SP", 5101});
    supplier.row({102, "Usina Santa Clara Açúcar e Álcool S.A.", "Usina Santa Clara", "Ribeirão Preto", "SP", 5102});
    supplier.row({103, "Plásticos Bandeirante Indústria Ltda", "Bandeirante", "Guarulhos", "SP", 5103});
    supplier.row({104, "Química Limpamax Ltda", "Limpamax", "Curitiba", "PR", 5104});
    supplier.row({105, "Papelão Ondulado Sul Ltda", "Papelão Sul", "Caxias do Sul", "RS", 5105});
    supplier.row({106, "Protege Distribuidora de EPI Ltda", "Protege EPI", "Joinville", "SC", 5106});
    supplier.row({107, "Pecuária Três Lagoas Ltda", "Três Lagoas Carnes", "Três Lagoas", "MS", 5107});
    supplier.row({108, "Salinas Mossoró Comércio de Sal Ltda", "Salinas Mossoró", "Mossoró", "RN", 5108});
    supplier.row({109, "Lubrificantes Atlântico Ltda", "Atlântico", "Santos", "SP", 5109});
    supplier.row({110, "BioCultura Importação de Insumos Ltda", "BioCultura", "São Paulo", "SP", 5110});
    supplier.row({111, "Cooperativa Agropecuária Vale Verde", "Coop Vale Verde", "Patos de Minas", "MG", 5111});
}

void fiscal(sqlite3* db) {
    Inserter model(db, "VELDO_FIS.MODELO_DOCUMENTO_EFD", {"ID_MODELO_DOCUMENTO_EFD", "CODIGO", "DESCRICAO", "SERIE_PADRAO", "FORMATO_SERIE"});
    model.row({1, "55", "Nota Fiscal Eletrônica - NF-e", "1", "000"});
    model.row({2, "01", "Nota Fiscal modelo 1/1A", "1", nullptr});
    model.row({3, "57", "Conhecimento de Transporte Eletrônico - CT-e", "1", "000"});
    model.row({4, "04", "Nota Fiscal de Produtor", "U", nullptr});

    // Columns left out keep their default 0. The reception flags cover: none (group hidden),
    // physical reception by piece and weight, reception by material (quantity captions),
    // occurrence report only.
    Inserter category(db, "VELDO_MAT.CATEGORIA_NOTA_ENTRADA",
                      {"SEQUENCIAL_CATEGORIA_ENTRADA", "DESCRICAO", "ID_MODELO_DOCUMENTO_EFD", "ESTOQUE", "LIVRO_FISCAL",
                       "EFD_REGISTROC100", "SERVICOS", "FRETE", "DEVOLUCAO", "IMPRIME_NOTA_DEVOLUCAO", "NOTA_COMPLEMENTO",
                       "UTILIZA_QUANTIDADE_CAIXA", "OBRIGATORIO_TITULO_PAGAR", "VALIDA_FECHAMENTO_FRETE_COMPRA",
                       "POSSUI_RECEPCAO_FISICA", "SOLICITAR_BOLETIM_OCORRENCIA", "POSSUI_RECEPCAO_MATERIAL"});
    category.row({1, "Compra para industrialização", 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0});
    category.row({2, "Compra de material de uso e consumo", 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0});
    category.row({3, "Compra de matéria-prima a granel", 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1});
    category.row({4, "Compra com boletim de ocorrência", 2, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0});
    category.row({5, "Devolução de venda", 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0});
    category.row({6, "Nota fiscal complementar de compra", 1, 0, 1, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0});
    category.row({7, "Conhecimento de frete sobre compras", nullptr, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0});
    category.row({8, "Compra de carnes para industrialização", 1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 1, 1, 0});
}

void occurrenceTypes(sqlite3* db) {
    Inserter type(db, "VELDO_MAT.OCORRENCIAS_COMPRAS",
                  {"ID_OCORRENCIAS_COMPRAS", "DESCRICAO", "TIPO_DIVERGENCIA", "ATIVO", "NECESSITA_JUSTIFICATIVA", "NECESSITA_APROVACAO", "OPERACAO"});
    // invoice x purchase order
    type.row({1, "Excluir da OC o item não faturado", "NO", 1, 0, 0, "EXCLUIR ITEM"});
    type.row({2, "Incluir na OC o item faturado sem pedido", "NO", 1, 1, 0, "INCLUIR ITEM"});
    type.row({3, "Corrigir a quantidade da OC pela nota", "NO", 1, 0, 0, "CORRIGIR QUANTIDADE"});
    type.row({4, "Corrigir o valor unitário da OC pela nota", "NO", 1, 1, 0, "CORRIGIR VALOR DO ITEM"});
    type.row({5, "Alterar o prazo de pagamento da OC", "NO", 1, 0, 0, "ALTERAR PRAZO PAGAMENTO"});
    type.row({6, "Aceitar entrega parcial", "NO", 1, 0, 0, "ACEITAR ENTREGA PARCIAL"});
    type.row({7, "Aceitar divergência sem ajuste", "NO", 1, 1, 0, nullptr});
    type.row({8, "Aceitar divergência com aprovação da gerência", "NO", 1, 1, 1, nullptr});
    type.row({9, "Corrigir valor da OC com aprovação da diretoria", "NO", 1, 1, 1, "CORRIGIR VALOR DO ITEM"});
    type.row({10, "Devolver mercadoria ao fornecedor (descontinuado)", "NO", 0, 0, 0, nullptr});
    // invoice x physical receipt
    type.row({11, "Recusar a nota fiscal", "NF", 1, 1, 0, "RECUSAR NOTA"});
    type.row({12, "Liberar para ajustes de estoque", "NF", 1, 0, 0, "LIBERAR PARA AJUSTES"});
    type.row({13, "Liberar para NF de complemento", "NF", 1, 0, 0, "LIBERAR PARA NF COMPLEMENTO"});
    type.row({14, "Liberar para NF de devolução parcial", "NF", 1, 0, 0, "LIBERAR PARA NF DEVOLUÇÃO PARCIAL"});
    type.row({15, "Aceitar diferença de peso dentro da tolerância", "NF", 1, 0, 0, nullptr});
    type.row({16, "Aceitar quebra de carga com aprovação da gerência", "NF", 1, 1, 1, nullptr});
    type.row({17, "Refazer conferência física (descontinuado)", "NF", 0, 0, 0, nullptr});
}

void paymentConditions(sqlite3* db) {
    struct Installments {
        int id;
        const char* description;
        std::initializer_list<std::pair<int, double>> parts; // days, percent
    };
    const Installments conditions[] = {
        {1, "À vista", {{0, 100.0}}},
        {2, "30 DDL", {{30, 100.0}}},
        {3, "30/60/90 DDL", {{30, 33.3333}, {60, 33.3333}, {90, 33.3334}}},
        {4, "28/56 DDL", {{28, 50.0}, {56, 50.0}}},
        {5, "30/60 DDL", {{30, 50.0}, {60, 50.0}}},
        {6, "28 DDL", {{28, 100.0}}},
    };
    // Purchases and finance keep their own registers with the same terms.
    Inserter purchase(db, "VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA", {"ID_CONDICAO_PAGAMENTO_COMPRA", "DESCRICAO"});
    Inserter purchaseParts(db, "VELDO_MAT.CONDICAO_PAGAMENTO_COMPRA_PARC", {"ID_CONDICAO_PAGAMENTO_COMPRA", "NUMERO_PARCELA", "DIAS", "PERCENTUAL"});
    Inserter finance(db, "VELDO_FIN.CONDICAO_PAGAMENTO", {"SEQUENCIAL_CONDICAO_PAGAMENTO", "DESCRICAO"});
    Inserter financeParts(db, "VELDO_FIN.CONDICAO_PAGAMENTO_PARCELA", {"SEQUENCIAL_CONDICAO_PAGAMENTO", "NUMERO_PARCELA", "DIAS", "PERCENTUAL"});
    for (const auto& condition : conditions) {
        purchase.row({condition.id, condition.description});
        finance.row({condition.id, condition.description});
        int number = 1;
        for (const auto& [days, percent] : condition.parts) {
            purchaseParts.row({condition.id, number, days, percent});
            financeParts.row({condition.id, number, days, percent});
            ++number;
        }
    }
}

void priceIndices(sqlite3* db) {
    Inserter index(db, "VELDO_FIN.INDICE", {"CODIGO_INDICE", "DESCRICAO", "PERIODICIDADE"});
    index.row({1, "REAL", "D"});
    index.row({2, "DÓLAR COMERCIAL", "D"});
    index.row({3, "IGP-M", "M"});
    index.row({4, "EURO", "D"}); // registered, no values yet

    Inserter value(db, "VELDO_FIN.INDICE_VALOR", {"CODIGO_INDICE", "DATA", "VALOR"});
    const int start = civil::daysFromCivil(2026, 10, 1);
    for (int day = 0; day <= calendarDay("2026-12-14"); ++day) {
        if (civil::weekday(start + day) >= 5)
            continue; // no quotation on weekends
        value.row({2, civil::dateTimeText(start + day), dollarOn(day)});
    }
    const double igpm[] = {1118.214, 1121.877, 1120.540, 1124.902, 1129.311, 1131.006,
                           1133.271, 1136.900, 1135.722, 1138.414, 1142.053, 1144.340};
    for (int month = 1; month <= 12; ++month)
        value.row({3, civil::dateTimeText(civil::daysFromCivil(2026, month, 1)), igpm[month - 1]});
}

} // namespace

int calendarDay(const char* isoDate) {
    int y = 0;
    int m = 0;
    int d = 0;
    std::sscanf(isoDate, "%d-%d-%d", &y, &m, &d);
    return civil::daysFromCivil(y, m, d) - civil::daysFromCivil(2026, 10, 1);
}

double dollarOn(int dayOfCalendar) {
    // The imported order's invoice is issued on 2026-11-24; the rate is a round 5.50 that
    // day, so the converted order price is exact in binary and compares equal.
    if (dayOfCalendar == calendarDay("2026-11-24"))
        return 5.5;
    return std::round((5.38 + 0.0125 * ((dayOfCalendar * 7) % 19)) * 10000.0) / 10000.0;
}

void insertRegisters(sqlite3* db) {
    companies(db);
    materials(db);
    suppliers(db);
    fiscal(db);
    occurrenceTypes(db);
    paymentConditions(db);
    priceIndices(db);
}

} // namespace erp::erpdb::demo
