#include "dataset/FieldType.h"

#include <QRegularExpression>

namespace erp::dataset {

FieldType fieldTypeFromDeclaredType(const QString& declared) {
    const QString type = declared.trimmed().toUpper();
    if (type.isEmpty())
        return FieldType::Unknown;
    if (type.startsWith(u"NUMBER") || type.startsWith(u"NUMERIC") || type.startsWith(u"DECIMAL")) {
        static const QRegularExpression shape(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*(-?\d+)\s*)?\))"));
        const auto match = shape.match(type);
        if (!match.hasMatch())
            return FieldType::Double;
        const int precision = match.captured(1).toInt();
        const int scale = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
        if (scale >= 1 && scale <= 38 && precision <= 38)
            return FieldType::Double;
        if (scale == 0) {
            if (precision <= 2)
                return FieldType::Int8;
            if (precision <= 4)
                return FieldType::Int16;
            if (precision <= 8)
                return FieldType::Int32;
        }
        return FieldType::Double;
    }
    if (type.startsWith(u"DATE") || type.startsWith(u"TIMESTAMP") || type.startsWith(u"DATETIME"))
        return FieldType::DateTime;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return FieldType::String;
    if (type.contains(u"BLOB") || type.startsWith(u"RAW"))
        return FieldType::Blob;
    if (type.contains(u"INT"))
        return FieldType::Int64;
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB"))
        return FieldType::Double;
    return FieldType::Unknown;
}

bool isNumericType(FieldType type) {
    switch (type) {
    case FieldType::Int8:
    case FieldType::Int16:
    case FieldType::Int32:
    case FieldType::Int64:
    case FieldType::Double:
        return true;
    default:
        return false;
    }
}

} // namespace erp::dataset
