#pragma once

#include <QByteArray>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

namespace erp::ui::test {

// What a written workbook holds, read back from its XML with `unzip` (no spreadsheet library):
// the first sheet's cells with their resolved texts, number formats and colours, its merged
// ranges, frozen pane, auto-filter and column widths.
struct WorkbookCell {
    QString type;   // "s" shared text, "str"/"inlineStr" text, "b" boolean, empty: number
    QString value;  // the text, or the number as written
    QString format; // the number format code ("General" when none)
    QString fill;   // "FFRRGGBB" of a solid fill; empty when none
    QString font;   // "FFRRGGBB" of the font colour; empty when the default
    bool bold = false;
};

struct Workbook {
    QMap<QString, WorkbookCell> cells; // by reference, "A1"
    QStringList merged;                // "A1:B1"
    QString frozenAt;                  // the top-left cell below and right of the frozen pane
    QString autoFilter;                // "A2:E6"
    QMap<int, double> widths;          // column (1-based) -> width in characters
    QString sheetName;
    int rowCount = 0; // rows that have a cell

    bool has(const QString& ref) const { return cells.contains(ref); }
    WorkbookCell at(const QString& ref) const { return cells.value(ref); }
    QString text(const QString& ref) const { return cells.value(ref).value; }
    double number(const QString& ref) const { return cells.value(ref).value.toDouble(); }
};

inline QByteArray zipMember(const QString& zip, const QString& member) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

namespace detail {

inline QString builtInFormat(int id) {
    static const QMap<int, QString> formats{{0, "General"},      {1, "0"},  {2, "0.00"},   {3, "#,##0"},
                                            {4, "#,##0.00"},     {9, "0%"}, {10, "0.00%"}, {14, "m/d/yy"},
                                            {22, "m/d/yy h:mm"}, {49, "@"}};
    return formats.value(id, QStringLiteral("builtin %1").arg(id));
}

struct Styles {
    QMap<int, QString> numberFormats;
    QStringList fills;
    QStringList fonts;
    std::vector<bool> bold;
    struct Xf {
        int numFmt = 0;
        int font = 0;
        int fill = 0;
    };
    std::vector<Xf> xfs;
};

inline Styles readStyles(const QByteArray& xml) {
    Styles styles;
    QXmlStreamReader r(xml);
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        const auto a = r.attributes();
        if (name == u"numFmt")
            styles.numberFormats[a.value("numFmtId").toInt()] = a.value("formatCode").toString();
        else if (name == u"fonts" || name == u"fills" || name == u"cellXfs" || name == u"cellStyleXfs")
            section = name.toString();
        else if (name == u"font" && section == "fonts") {
            styles.fonts.append(QString());
            styles.bold.push_back(false);
        } else if (name == u"b" && section == "fonts")
            styles.bold.back() = true;
        else if (name == u"color" && section == "fonts")
            styles.fonts.back() = a.value("rgb").toString();
        else if (name == u"fill")
            styles.fills.append(QString());
        else if (name == u"fgColor" && section == "fills")
            styles.fills.back() = a.value("rgb").toString();
        else if (name == u"xf" && section == "cellXfs")
            styles.xfs.push_back(
                {a.value("numFmtId").toInt(), a.value("fontId").toInt(), a.value("fillId").toInt()});
    }
    return styles;
}

inline QStringList readSharedStrings(const QByteArray& xml) {
    QStringList strings;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si")
            strings.append(QString());
        else if (r.isStartElement() && r.name() == u"t")
            strings.back() += r.readElementText();
    }
    return strings;
}

} // namespace detail

inline Workbook readWorkbook(const QString& path) {
    const detail::Styles styles = detail::readStyles(zipMember(path, "xl/styles.xml"));
    const QStringList shared = detail::readSharedStrings(zipMember(path, "xl/sharedStrings.xml"));
    Workbook book;
    QXmlStreamReader names(zipMember(path, "xl/workbook.xml"));
    while (!names.atEnd()) {
        names.readNext();
        if (names.isStartElement() && names.name() == u"sheet" && book.sheetName.isEmpty())
            book.sheetName = names.attributes().value("name").toString();
    }

    QXmlStreamReader r(zipMember(path, "xl/worksheets/sheet1.xml"));
    QString ref;
    WorkbookCell cell;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement() && r.name() == u"c") {
            if (cell.type == "s")
                cell.value = shared.value(cell.value.toInt());
            book.cells[ref] = cell;
            continue;
        }
        if (!r.isStartElement())
            continue;
        const auto name = r.name();
        const auto a = r.attributes();
        if (name == u"row") {
            ++book.rowCount;
        } else if (name == u"c") {
            ref = a.value("r").toString();
            cell = WorkbookCell();
            cell.type = a.value("t").toString();
            const int xf = a.value("s").toInt();
            if (xf >= 0 && xf < int(styles.xfs.size())) {
                const auto& style = styles.xfs[size_t(xf)];
                cell.format = styles.numberFormats.value(style.numFmt, detail::builtInFormat(style.numFmt));
                cell.fill = styles.fills.value(style.fill);
                cell.font = styles.fonts.value(style.font);
                cell.bold = style.font < int(styles.bold.size()) && styles.bold[size_t(style.font)];
            }
        } else if (name == u"v" || name == u"t") {
            cell.value = r.readElementText();
        } else if (name == u"mergeCell") {
            book.merged.append(a.value("ref").toString());
        } else if (name == u"pane" && a.value("state") == u"frozen") {
            book.frozenAt = a.value("topLeftCell").toString();
        } else if (name == u"autoFilter") {
            book.autoFilter = a.value("ref").toString();
        } else if (name == u"col") {
            for (int c = a.value("min").toInt(); c <= a.value("max").toInt(); ++c)
                book.widths[c] = a.value("width").toDouble();
        }
    }
    return book;
}

// Excel's serial day number of a date-time (days since 1899-12-30, the time as a fraction).
inline double serialDay(const QDateTime& value) {
    return double(QDate(1899, 12, 30).daysTo(value.date())) + QTime(0, 0).msecsTo(value.time()) / 86400000.0;
}

} // namespace erp::ui::test
