// Large generated databases for benchmarks and load tests. The registers are the demo's
// (companies, logins, parameters, catalogue, categories, conditions, indices), plus a pool
// of generated suppliers and materials; every occurrence then gets its own invoice, its own
// purchase order (with quotation, bid and approval), the link between them, one or two
// divergences with one occurrence item each, payable titles and, for half of them, a closed
// physical conference. Occurrence n (1-based) uses invoice n, order 2026/n and items
// (n - 1) * itemsPerInvoice + 1 .. n * itemsPerInvoice.
//
// Every material of the pool is sold as a product; one in five is a kit that arrives as its two
// parts (products and materials of their own, outside the pool). Every invoice's goods are
// received: plain items by material, a kit as its parts standing in for it, every ninth item
// ten units short.
//
// Even occurrences by position (n odd) are pending in company 1 with their invoice awaiting
// analysis ("O"), so company 1's pending list holds ceil(occurrences / 2) rows. The others
// are spread over companies 1-3 as awaiting approval ("A"), resolved ("R") or, in companies
// 2 and 3 only, pending. Everything derives from the seed: same seed, same database.

#include "erpdb/data/CivilDate.h"
#include "erpdb/data/DemoData.h"
#include "erpdb/data/DemoParts.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace erp::erpdb {

namespace {

using raw::Inserter;
using raw::Value;

constexpr int kMaterialPool = 509; // prime: a stride walks every material before repeating
constexpr int kSupplierPool = 200;
constexpr int kFirstMaterial = 10001;
constexpr int kFirstSupplier = 1001;
// The highest kit index is 505, so parts end at 21012 and stay clear of the pool's codes 10001 to
// 10509.
constexpr int kFirstPart = 20001; // the parts of kit k (pool index) are kFirstPart + 2k, +1
constexpr int kKitEvery = 5;

// Takes the 0-based pool index, not the material code: 0, 5, 10 and so on are kits, and kit 5 has
// the parts 20011 and 20012.
bool isKit(int poolIndex) { return poolIndex % kKitEvery == 0; }
int partOf(int poolIndex, int part) { return kFirstPart + 2 * poolIndex + part; }

// A SplitMix64 generator: the state advances by a constant and the output is a scrambled copy of
// it, with unsigned arithmetic that wraps by definition. Unlike the standard library's
// distributions, it gives the same numbers whatever the library. One draw moves the state once, so
// adding, dropping or reordering a draw changes the values drawn afterwards.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to bound - 1. The bound must be positive, as zero would divide by zero; the bias of
    // the remainder is negligible for small bounds against 64 bits.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t state_;
};

// Rounds to cents, halves away from zero. Item amounts are rounded before they are summed, and the
// sums are rounded again to shed the binary residue of adding doubles.
double money(double value) { return std::round(value * 100.0) / 100.0; }

// How divergence values read on screen: decimal comma, `decimals` places.
std::string decimalText(double value, int decimals) {
    // snprintf cuts off what does not fit instead of writing past the buffer. decimalText(120, 3)
    // gives 120,000 and decimalText(10.5, 2) gives 10,50.
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string result(text);
    for (auto& c : result)
        if (c == '.')
            c = ',';
    return result;
}

struct MaterialKind {
    const char* name;
    const char* unit;
};

// Index k takes kind k % 16 and spec k / 16 % 32, so index 17 is ROLAMENTO BLINDADO M8 X 30. That
// makes 512 pairs, enough for 509 materials without a repeated name; a pool larger than that would
// bring duplicates.
const std::array<MaterialKind, 16> kMaterialKinds{{
    {"PARAFUSO SEXTAVADO INOX", "UN"}, {"ROLAMENTO BLINDADO", "UN"},  {"CORREIA DENTADA", "UN"},
    {"LUVA DE PROTEÇÃO", "CX"},        {"ETIQUETA ADESIVA", "RL"},    {"CAIXA DE PAPELÃO", "UN"},
    {"FILME PLÁSTICO", "RL"},          {"TAMPA PLÁSTICA", "UN"},      {"DETERGENTE INDUSTRIAL", "LT"},
    {"GRAXA DE LÍTIO", "KG"},          {"FITA ADESIVA", "RL"},        {"SACO PLÁSTICO", "UN"},
    {"AÇÚCAR REFINADO", "KG"},         {"SAL REFINADO", "SC"},        {"ÓLEO HIDRÁULICO", "LT"},
    {"PALETE DE MADEIRA", "UN"},
}};

const std::array<const char*, 32> kMaterialSpecs{{
    "M6 X 20",   "M8 X 30",   "6204 ZZ",     "6205 2RS",   "HTD 8M",    "TAMANHO G", "TAMANHO M",   "100X50MM",
    "60X40MM",   "40X30X25",  "500MM",       "300MM",      "38MM",      "28MM",      "NEUTRO 5L",   "ALCALINO 20L",
    "NLGI 2",    "EP 2",      "45MM X 100M", "48MM X 50M", "60X90CM",   "40X60CM",   "SACO 25KG",   "SACO 50KG",
    "FARDO 30KG", "ISO 46",   "ISO 68",      "PBR 1,0X1,2", "DESCARTÁVEL", "REFORÇADO", "LINHA ECO", "LINHA PREMIUM",
}};

const std::array<const char*, 10> kSupplierKinds{{"Comercial", "Distribuidora", "Indústria", "Atacadista", "Importadora",
                                                   "Fábrica de Insumos", "Embalagens", "Química", "Metalúrgica", "Agroindustrial"}};
const std::array<const char*, 20> kSupplierNames{{"Paulista", "Mineira", "do Sul", "Catarinense", "Nordeste", "Bandeirantes",
                                                   "Horizonte", "Serra Verde", "Rio Claro", "Boa Vista", "Planalto", "Litoral",
                                                   "Vale do Sol", "Três Rios", "Ipiranga", "Aurora", "Pioneira", "Central",
                                                   "Santa Rita", "São Bento"}};
const std::array<const char*, 10> kStates{{"SP", "MG", "PR", "SC", "RS", "RJ", "GO", "BA", "PE", "MS"}};

void insertPools(sqlite3* db) {
    Inserter material(db, "VELDO_MAT.MATERIAL", {"CODIGO_MATERIAL", "NOME", "CODIGO_UNIDADE_MEDIDA", "PERCENTUAL_TOLERANCIA", "PESO_LIQUIDO"});
    for (int k = 0; k < kMaterialPool; ++k) {
        const auto& kind = kMaterialKinds[static_cast<std::size_t>(k) % kMaterialKinds.size()];
        const std::string name = std::string(kind.name) + " " + kMaterialSpecs[static_cast<std::size_t>(k) / kMaterialKinds.size() % kMaterialSpecs.size()];
        // One material in three has a tolerance of 1 and the others null. The weight cycles
        // through 1 to 7 and is worked out again for the products and for the received goods, so
        // the three formulas must change together.
        material.row({kFirstMaterial + k, name, kind.unit, k % 3 == 0 ? Value(1.0) : Value(nullptr), 1.0 + k % 7});
    }
    // Products share their material's code; a kit's two parts are materials and products too.
    Inserter product(db, "VELDO_VEN.PRODUTO",
                     {"SEQUENCIAL_PRODUTO", "CODIGO_MATERIAL", "DESCRICAO", "CODIGO_UNIDADE_MEDIDA", "CODIGO_UNIDADE_PESO", "PESO_LIQUIDO",
                      "QUANTIDADE_EMBALAGEM", "ROMANEIO_COMPOSICAO", "APURACAO_QUANTIDADE_EXPEDIDA"});
    Inserter composition(db, "VELDO_VEN.COMPOSICAO", {"SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_FILHO", "QUANTIDADE"});
    for (int k = 0; k < kMaterialPool; ++k) {
        const auto& kind = kMaterialKinds[static_cast<std::size_t>(k) % kMaterialKinds.size()];
        const std::string name = std::string(kind.name) + " " + kMaterialSpecs[static_cast<std::size_t>(k) / kMaterialKinds.size() % kMaterialSpecs.size()];
        const double weight = 1.0 + k % 7;
        product.row({kFirstMaterial + k, kFirstMaterial + k, name, kind.unit, "KG", weight, 1.0, isKit(k) ? 1 : 0, 1});
        if (!isKit(k))
            continue;
        // The two parts split the weight evenly and enter the composition once each, so together
        // they weigh what the kit does: kit 5 weighs 6 and its parts 3 each.
        for (int part = 0; part < 2; ++part) {
            const std::string partName = name + (part == 0 ? " (PARTE 1/2)" : " (PARTE 2/2)");
            material.row({partOf(k, part), partName, kind.unit, Value(nullptr), weight / 2});
            product.row({partOf(k, part), partOf(k, part), partName, kind.unit, "KG", weight / 2, 1.0, 0, 1});
            composition.row({kFirstMaterial + k, partOf(k, part), 1.0});
        }
    }
    Inserter supplier(db, "VELDO_MAT.FORNECEDOR", {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL", "NOME_FANTASIA", "UF", "ID_ENTIDADE"});
    for (int k = 0; k < kSupplierPool; ++k) {
        const std::string brand = std::string(kSupplierKinds[static_cast<std::size_t>(k) % kSupplierKinds.size()]) + " " +
                                  kSupplierNames[static_cast<std::size_t>(k) / kSupplierKinds.size() % kSupplierNames.size()];
        const std::string company = brand + " Ltda";
        // The entity id runs in step with the supplier code, and generateOccurrence rebuilds it
        // from that code for the reception row.
        supplier.row({kFirstSupplier + k, company, brand, kStates[static_cast<std::size_t>(k) % kStates.size()], 50000 + k});
    }
}

// One inserter per table, created once and shared by all occurrences. A row's values follow the
// order of the columns listed here, so a change to a column list must be made in the row calls of
// generateOccurrence too.
struct Statements {
    explicit Statements(sqlite3* db)
        : invoice(db, "VELDO_MAT.NOTA_ENTRADA",
                  {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_EMPRESA", "NOTA_ENTRADA", "SERIE", "ESPECIE", "SEQUENCIAL_CATEGORIA_ENTRADA",
                   "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_ENTRADA", "VALOR_PRODUTOS", "VALOR_FRETE", "VALOR_DESCONTO",
                   "VALOR_IPI", "VALOR_ICMS_ST", "VALOR_TOTAL", "SEQUENCIAL_CONDICAO_PAGAMENTO", "SITUACAO", "USUARIO_CRIACAO",
                   "DATA_CRIACAO"}),
          invoiceItem(db, "VELDO_MAT.ITEM_ENTRADA",
                      {"SEQUENCIAL_ITEM_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA", "CODIGO_MATERIAL", "QUANTIDADE", "CODIGO_UNIDADE_MEDIDA",
                       "UNIDADE_ENTRADA", "QUANTIDADE_CONVERSAO", "VALOR_UNITARIO", "VALOR_TOTAL", "VALOR_FRETE", "ACRESCIMO_NOTA",
                       "DESCONTO_NOTA", "VALOR_ICMS_ST", "VALOR_IPI"}),
          order(db, "VELDO_MAT.ORDEM_COMPRA",
                {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "DATA_EMISSAO", "DATA_FATURAMENTO",
                 "PREVISAO_ENTREGA", "VALOR_TOTAL", "CODIGO_INDICE", "ANO_PROCESSO", "NUMERO_PROCESSO", "SITUACAO",
                 "USUARIO_CRIACAO", "DATA_CRIACAO"}),
          orderItem(db, "VELDO_MAT.ITEM_COMPRA",
                    {"ID_ITEM_COMPRA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SEQUENCIA", "CODIGO_MATERIAL", "QUANTIDADE",
                     "CODIGO_UNIDADE_MEDIDA", "VALOR_UNITARIO", "VALOR_TOTAL", "FRETE", "ACRESCIMO_VALOR", "DESCONTO_VALOR",
                     "DESCONTO_PROMOCIONAL", "DESCONTO_OUTROS", "VALOR_ICMS_ST", "VALOR_IPI"}),
          delivered(db, "VELDO_MAT.ORDEM_COMPRA_ENTREGUE", {"SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA"}),
          quotation(db, "VELDO_MAT.COTACAO_COMPRA", {"ID_COTACAO_COMPRA", "ANO_PROCESSO", "NUMERO_PROCESSO", "CODIGO_EMPRESA", "DATA_COTACAO", "SITUACAO"}),
          bid(db, "VELDO_MAT.COTACAO_COMPRA_FORNECEDOR",
              {"ID_COTACAO_COMPRA_FORNECEDOR", "ID_COTACAO_COMPRA", "CODIGO_FORNECEDOR", "ID_CONDICAO_PAGAMENTO_COMPRA", "VENCEDOR"}),
          approval(db, "VELDO_MAT.APROVACAO_ORDEM_COMPRA",
                   {"ID_APROVACAO_ORDEM_COMPRA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "NIVEL", "NOME_USUARIO", "DATA"}),
          divergence(db, "VELDO_MAT.NOTA_ENTRADA_DIVERGENCIA",
                     {"ID_NOTA_ENTRADA_DIVERGENCIA", "SEQUENCIAL_NOTA_ENTRADA", "TIPO", "CODIGO_MATERIAL", "DESCRICAO", "VALOR_A", "VALOR_B"}),
          occurrence(db, "VELDO_MAT.NOTA_ENTRADA_OCORRENCIA",
                     {"ID_NOTA_ENTRADA_OCORRENCIA", "SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SITUACAO",
                      "USUARIO_REGISTRO", "DATA_REGISTRO", "USUARIO_FECHAMENTO", "DATA_FECHAMENTO"}),
          occurrenceItem(db, "VELDO_MAT.NOTA_ENTRADA_OCORR_ITEM",
                         {"ID_NOTA_ENTRADA_OCORR_ITEM", "ID_NOTA_ENTRADA_OCORRENCIA", "ID_NOTA_ENTRADA_DIVERGENCIA", "TIPO_DIVERGENCIA",
                          "ID_OCORRENCIAS_COMPRAS", "SITUACAO", "USUARIO_CRIACAO", "DATA_CRIACAO", "USUARIO_APROVACAO", "DATA_APROVACAO"}),
          title(db, "VELDO_FIN.TITULO_PAGAR",
                {"ID_TITULO_PAGAR", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "SEQUENCIAL_NOTA_ENTRADA", "PARCELA", "DATA_EMISSAO",
                 "DATA_VENCIMENTO", "VALOR", "SITUACAO"}),
          conference(db, "VELDO_MAT.CONFERENCIA_FISICA_OC",
                     {"ID_CONFERENCIA_FISICA_OC", "SEQUENCIAL_NOTA_ENTRADA", "ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "SITUACAO",
                      "USUARIO_FECHAMENTO", "DATA_FECHAMENTO"}),
          reception(db, "VELDO_VEN.RECEPCAO_PRODUTO",
                    {"ID_RECEPCAO_PRODUTO", "CODIGO_EMPRESA", "NUMERO_NOTA_ENTRADA", "SERIE", "ID_ENTIDADE", "DATA_RECEPCAO", "USUARIO",
                     "SITUACAO"}),
          receivedMaterial(db, "VELDO_VEN.ITEM_RECEPCAO_MATERIAL",
                           {"ID_ITEM_RECEPCAO_MATERIAL", "ID_RECEPCAO_PRODUTO", "CODIGO_MATERIAL", "QUANTIDADE", "PESO"}),
          receivedProduct(db, "VELDO_VEN.ITEM_RECEPCAO_PRODUTO",
                          {"ID_ITEM_RECEPCAO_PRODUTO", "ID_RECEPCAO_PRODUTO", "SEQUENCIAL_PRODUTO", "SEQUENCIAL_PRODUTO_ORIGEM",
                           "QUANTIDADE", "PESO"}) {}

    Inserter invoice, invoiceItem, order, orderItem, delivered, quotation, bid, approval, divergence, occurrence,
        occurrenceItem, title, conference, reception, receivedMaterial, receivedProduct;
};

// Last key used in tables whose number of rows per occurrence varies, so that no formula on n
// gives the key. The counters are incremented before use, which makes the first key 1.
struct Counters {
    long long divergence = 0;
    long long occurrenceItem = 0;
    long long title = 0;
    long long conference = 0;
};

// Payment terms: days holds the due-day offsets by installment, and the entries from installments
// onwards are unused padding.
struct Condition {
    int id;
    std::array<int, 3> days;
    int installments;
};
const std::array<Condition, 3> kConditions{{{2, {30, 0, 0}, 1}, {4, {28, 56, 0}, 2}, {5, {30, 60, 0}, 2}}};
const std::array<int, 5> kCategories{{1, 2, 3, 4, 8}};

// Writes the rows of occurrence n in four steps: draw its state, parties and dates; write the
// items while adding up totals; write the documents that need those totals; write the divergences.
// n itself is the key of the invoice, order, quotation, bid, approval, reception and occurrence,
// so it must not repeat within a database. Needs n and itemsPerInvoice of at least 1.
void generateOccurrence(Statements& s, Counters& count, Random& random, int n, int itemsPerInvoice, const std::string& buyer) {
    // Placement: odd n pending in company 1 with the invoice awaiting analysis.
    int company = 1;
    char situation = 'P';
    if (n % 2 == 0) {
        // A roll of 0 to 3 gives 'A', 4 to 7 'R' and 8 or 9 'P'. Pending ones go to company 2 or
        // 3, which leaves company 1's pending rows to odd n alone.
        const int roll = random.below(10);
        situation = roll < 4 ? 'A' : roll < 8 ? 'R' : 'P';
        company = situation == 'P' ? 2 + random.below(2) : 1 + random.below(3);
    }
    // The draw happens for resolved occurrences alone: about 70% of them become L and the rest F.
    const char* invoiceSituation = situation == 'R' ? (random.chance(70) ? "L" : "F") : "O";
    const char situationText[2] = {situation, '\0'};

    // A few suppliers cause most divergences, as in any purchasing department: the pick is
    // squared, so the first supplier of the pool is drawn about 7% of the time, the last 0.25%.
    const int pick = random.below(kSupplierPool);
    // Integer division keeps the offset between 0 and 198: picks 0 to 14 give 0, pick 100 gives 50
    // and pick 199 gives 39601 / 200 = 198.
    const int supplier = kFirstSupplier + pick * pick / kSupplierPool;
    // Dates count from a fixed day, not from today, so that a seed gives the same database
    // whenever it is run.
    const int base = civil::daysFromCivil(2025, 1, 2);
    const int issued = base + random.below(700);
    // The dates keep the order of a purchase: quotation 25 days before issue, order 20, approval
    // 19, then issue, and entry one to three days later.
    const int entered = issued + 1 + random.below(3);
    const bool hasForecast = random.below(10) != 0;
    const int forecast = issued + 2;
    const Condition& condition = kConditions[static_cast<std::size_t>(random.below(static_cast<int>(kConditions.size())))];
    const int category = kCategories[static_cast<std::size_t>(random.below(static_cast<int>(kCategories.size())))];
    const std::string issuedText = civil::dateTimeText(issued);
    const std::string enteredText = civil::dateTimeText(entered, 9 * 3600 + random.below(8 * 3600));
    const std::string orderedText = civil::dateTimeText(issued - 20);

    // Items: a stride through the material pool keeps one invoice's materials distinct.
    const int first = random.below(kMaterialPool);
    // The stride is 1 to 508, never a multiple of 509, so materials stay distinct for up to 509
    // items per invoice and repeat beyond that.
    const int stride = 1 + random.below(kMaterialPool - 1);
    const int divergentKind = random.below(3); // 0 quantity, 1 price, 2 freight
    double orderTotal = 0;
    double products = 0;
    double freightTotal = 0;
    int divergentMaterial = 0;
    double divergentA = 0;
    double divergentB = 0;
    for (int j = 0; j < itemsPerInvoice; ++j) {
        const int poolIndex = static_cast<int>((first + static_cast<long long>(j) * stride) % kMaterialPool);
        const int material = kFirstMaterial + poolIndex;
        const char* unit = kMaterialKinds[static_cast<std::size_t>(poolIndex) % kMaterialKinds.size()].unit;
        // Keys run on across invoices: with 10 items each, the first item of n = 3 gets 21. The
        // order item and the invoice item share the key.
        const long long itemKey = static_cast<long long>(n - 1) * itemsPerInvoice + j + 1;
        const double quantity = 10.0 * (1 + random.below(200));
        const double price = (50 + random.below(50000)) / 100.0;
        const double total = money(quantity * price);
        // The order row keeps the agreed quantity and price; the divergence is applied to the
        // invoice's copies afterwards, which is what sets the two documents apart.
        s.orderItem.row({itemKey, 2026, n, j + 1, material, quantity, unit, price, total, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
        orderTotal += total;

        double invoiceQuantity = quantity;
        double invoicePrice = price;
        double freight = 0.0;
        // The divergence sits on the first item alone. A is the invoice's side and B the order's:
        // a price of 10.00 is invoiced at 10.50, and freight of 2% on a total of 1000.00 is 20.00
        // against the order's zero.
        if (j == 0) {
            divergentMaterial = material;
            if (divergentKind == 0) {
                invoiceQuantity = quantity - 10.0 * (1 + random.below(5));
                divergentA = invoiceQuantity;
                divergentB = quantity;
            } else if (divergentKind == 1) {
                invoicePrice = money(price * 1.05);
                divergentA = invoicePrice;
                divergentB = price;
            } else {
                freight = money(total * 0.02);
                divergentA = freight;
                divergentB = 0;
            }
        }
        const double invoiceTotal = money(invoiceQuantity * invoicePrice);
        s.invoiceItem.row({itemKey, n, material, invoiceQuantity, unit, unit, invoiceQuantity, invoicePrice, invoiceTotal, freight, 0.0, 0.0, 0.0, 0.0});

        // The items with j = 8, 17 and so on arrive ten units short, 120 as 110; a quantity of 10
        // arrives in full, since nothing would be left of it.
        const double received = j % 9 == 8 && invoiceQuantity > 10.0 ? invoiceQuantity - 10.0 : invoiceQuantity;
        const double receivedWeight = received * (1.0 + poolIndex % 7);
        if (isKit(poolIndex)) {
            // Two rows per kit item, so the keys are 2 * itemKey - 1 and 2 * itemKey: item 21 uses
            // 41 and 42. Each part comes in the kit's quantity, at half its weight.
            for (int part = 0; part < 2; ++part)
                s.receivedProduct.row({2 * itemKey - 1 + part, n, partOf(poolIndex, part), material, received, receivedWeight / 2});
        } else {
            s.receivedMaterial.row({itemKey, n, material, received, receivedWeight});
        }
        products += invoiceTotal;
        freightTotal += freight;
    }
    // The header rows come after the loop because they need its totals. Freight was kept out of
    // the item totals and is added here once.
    const double invoiceTotal = money(products + freightTotal);

    s.invoice.row({n, company, 100000 + n, "1", "NFE", category, supplier, issuedText, enteredText, money(products), money(freightTotal),
                   0.0, 0.0, 0.0, invoiceTotal, condition.id, invoiceSituation, "RECEBIMENTO", enteredText});
    s.order.row({2026, n, company, supplier, orderedText, issuedText, hasForecast ? Value(civil::dateTimeText(forecast)) : Value(nullptr),
                 money(orderTotal), 1, 2026, n, "A", buyer, orderedText});
    s.delivered.row({n, 2026, n});
    // The row has no column for the invoice's key, so company, invoice number, series and entity
    // must repeat the values of the invoice and its supplier: supplier 1031 has entity 50030.
    s.reception.row({n, company, 100000 + n, "1", 50000 + (supplier - kFirstSupplier), enteredText, "RECEBIMENTO", "F"});
    s.quotation.row({n, 2026, n, company, civil::dateTimeText(issued - 25), "F"});
    s.bid.row({n, n, supplier, condition.id, 1});
    s.approval.row({n, 2026, n, 1, "MARCOS.OLIVEIRA", civil::dateTimeText(issued - 19, 15 * 3600)});

    // Due dates count from the forecast delivery, or from the issue date for the roughly one order
    // in ten without a forecast.
    const int reference = hasForecast ? forecast : issued;
    for (int k = 0; k < condition.installments; ++k) {
        s.title.row({++count.title, company, supplier, n, k + 1, issuedText,
                     civil::dateTimeText(reference + condition.days[static_cast<std::size_t>(k)]),
                     money(invoiceTotal / condition.installments), invoiceSituation[0] == 'F' ? "P" : "A"});
    }
    // Category 2 never gets a conference, and the short circuit also skips its draw, so swapping
    // the operands would change the values that follow.
    if (category != 2 && random.chance(50))
        s.conference.row({++count.conference, n, 2026, n, "F", "ROBERTO.SILVA", enteredText});

    // Divergences and their occurrence items: the item divergence, sometimes a reception one.
    // Resolutions take from one to ten days, derived from n so the random sequence (and with it
    // every other value of the database) stays what it was.
    const std::string closedText = civil::dateTimeText(entered + 1 + (n / 2) % 10, 16 * 3600);
    const bool closed = situation != 'P';
    s.occurrence.row({n, n, 2026, n, situationText, "RECEBIMENTO", enteredText, closed ? Value(buyer) : Value(nullptr),
                      closed ? Value(closedText) : Value(nullptr)});

    // Indexed by divergentKind, so the order must stay quantity, price, freight.
    static const char* const kTexts[] = {"Quantidade faturada diferente da quantidade da ordem de compra",
                                         "Valor unitário da nota diferente do valor da ordem de compra",
                                         "Frete destacado na nota sem previsão na ordem de compra"};
    const int divergences = random.chance(40) ? 2 : 1;
    for (int d = 0; d < divergences; ++d) {
        const bool reception = d == 1;
        const long long divergenceKey = ++count.divergence;
        const std::string text = std::string(reception ? "Peso recebido menor que o peso faturado" : kTexts[divergentKind]) +
                                 " - material " + std::to_string(divergentMaterial);
        const int decimals = divergentKind == 0 ? 3 : 2;
        // The reception divergence has fixed weights, 100 against 98, and does not read the rows
        // written for the received goods.
        const std::string a = reception ? std::string("100,000") : decimalText(divergentA, decimals);
        const std::string b = reception ? std::string("98,000") : decimalText(divergentB, decimals);
        s.divergence.row({divergenceKey, n, reception ? "F" : (divergentKind == 2 ? "V" : "O"), divergentMaterial, text, a, b});

        // Pending items are unclassified; awaiting approval has its first item "N"; resolved
        // ones are all approved.
        const char* itemSituation = situation == 'P' ? "P" : (situation == 'A' && d == 0 ? "N" : "A");
        const bool typed = situation != 'P';
        // For the first divergence the type is 8 while awaiting approval and 7 when resolved; the
        // reception one gets 15. It is worked out for pending items too, but null is written for
        // them.
        const int type = reception ? (situation == 'A' && d == 0 ? 16 : 15) : (situation == 'A' && d == 0 ? 8 : 7);
        // Follows the item, not the occurrence: with 'A' and two divergences, the first item has
        // no approver and the second has one.
        const bool approved = itemSituation[0] == 'A';
        s.occurrenceItem.row({++count.occurrenceItem, n, divergenceKey, reception ? "NF" : "NO", typed ? Value(type) : Value(nullptr),
                              itemSituation, "RECEBIMENTO", enteredText, approved ? Value(buyer) : Value(nullptr),
                              approved ? Value(closedText) : Value(nullptr)});
    }
}

} // namespace

// Fills the registers, then the pools, then the occurrences that draw on them. With zero or
// negative occurrences just the registers and pools are written, and an itemsPerInvoice below 1
// counts as 1.
void insertGeneratedData(sqlite3* db, int occurrences, int itemsPerInvoice, unsigned seed) {
    demo::insertRegisters(db);
    insertPools(db);

    const QByteArray demoUser = kDemoUser.toUtf8();
    const std::string buyer(demoUser.constData(), static_cast<std::size_t>(demoUser.size()));
    Statements statements(db);
    Counters counters;
    // The shift is done in 64 bits, so no seed bits are lost and different seeds start from
    // different states.
    Random random(0x5EED0000ull ^ (static_cast<std::uint64_t>(seed) << 16));
    // One generator serves all occurrences in ascending n, and the total is not used inside, so
    // with equal seed and items a run of 100 begins with the same occurrences as a run of 10.
    for (int n = 1; n <= occurrences; ++n)
        generateOccurrence(statements, counters, random, n, itemsPerInvoice < 1 ? 1 : itemsPerInvoice, buyer);
}

} // namespace erp::erpdb
