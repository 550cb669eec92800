#include "dataset/Value.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace erp::dataset {

bool isNumber(const QVariant& v) {
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

namespace {

int twoDigits(const char* p) {
    return (p[0] - '0') * 10 + (p[1] - '0');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

qsizetype characterCount(const QString& text) {
    qsizetype count = text.size();
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --count;
            ++i;
        }
    }
    return count;
}

QString numberToText(double value) {
    if (std::isnan(value) || std::isinf(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

std::optional<double> textToNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(trimmed.size());
    int commas = 0;
    int digits = 0;
    for (int i = 0; i < trimmed.size(); ++i) {
        const QChar c = trimmed.at(i);
        if ((c == u'-' || c == u'+') && i == 0) {
            ascii.append(char(c.unicode()));
        } else if (c == u',') {
            if (++commas > 1)
                return std::nullopt;
            ascii.append('.');
        } else if (c >= u'0' && c <= u'9') {
            ++digits;
            ascii.append(char(c.unicode()));
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const char* begin = ascii.constData();
    if (*begin == '+')
        ++begin;
    double value = 0;
    auto result = std::from_chars(begin, ascii.constData() + ascii.size(), value);
    if (result.ec != std::errc() || result.ptr != ascii.constData() + ascii.size())
        return std::nullopt;
    return value;
}

QString dateTimeToStorageText(const QDateTime& value) {
    if (!value.isValid())
        return {};
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool looksLikeStorageDateTime(const char* p, int length) {
    if (length != 19)
        return false;
    static const char shape[] = "dddd-dd-dd dd:dd:dd";
    for (int i = 0; i < 19; ++i) {
        if (shape[i] == 'd' ? !isDigit(p[i]) : p[i] != shape[i])
            return false;
    }
    return true;
}

QDateTime storageTextToDateTime(const char* p, int length) {
    // A bare date ("YYYY-MM-DD") is midnight of that day.
    const bool dateOnly = length == 10 && isDigit(p[0]) && isDigit(p[1]) && isDigit(p[2]) && isDigit(p[3]) &&
                          p[4] == '-' && isDigit(p[5]) && isDigit(p[6]) && p[7] == '-' && isDigit(p[8]) &&
                          isDigit(p[9]);
    if (!dateOnly && !looksLikeStorageDateTime(p, length))
        return {};
    const QDate date(twoDigits(p) * 100 + twoDigits(p + 2), twoDigits(p + 5), twoDigits(p + 8));
    const QTime time =
        dateOnly ? QTime(0, 0) : QTime(twoDigits(p + 11), twoDigits(p + 14), twoDigits(p + 17));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDateTime storageTextToDateTime(const QString& text) {
    const QByteArray latin = text.toLatin1();
    return storageTextToDateTime(latin.constData(), int(latin.size()));
}

QString valueToText(const QVariant& value) {
    if (isNull(value))
        return {};
    if (isNumber(value))
        return numberToText(value.toDouble());
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return value.toString();
}

namespace {

// The digits of a non-negative number rounded to `decimals` places, half away from zero, the way
// the database and the ERP round: on the decimal value the number stands for (the shortest text
// that reads back as the same double), not on its binary approximation, so 0,125 rounds to 0,13
// and 12,5 to 13 where rounding the double itself would give 0,12 and 12.
class RoundedDigits {
public:
    RoundedDigits(double magnitude, int decimals) : decimals_(decimals) {
        char shortest[400];
        const char* end =
            std::to_chars(shortest, shortest + sizeof shortest, magnitude, std::chars_format::fixed).ptr;
        const char* dot = std::find(static_cast<const char*>(shortest), end, '.');
        const char* fraction = dot == end ? end : dot + 1;
        const qsizetype fractionLength = end - fraction;
        const qsizetype kept = std::min(fractionLength, qsizetype(decimals));
        digits_.append('0'); // room for a carry that makes the number longer (999,995 → 1000,00)
        digits_.append(shortest, dot - shortest);
        digits_.append(fraction, kept);
        for (qsizetype padding = kept; padding < decimals; ++padding)
            digits_.append('0');
        if (fractionLength > decimals && fraction[decimals] >= '5') {
            // Carry through the kept decimals, then the integer digits; the room in front stops it.
            qsizetype position = digits_.size() - 1;
            for (; digits_[position] == '9'; --position)
                digits_[position] = '0';
            ++digits_[position];
        }
    }
    // The integer digits, without a zero in front ("0" reads as none).
    std::string_view integer() const {
        const qsizetype first = digits_[0] == '0' ? 1 : 0;
        const std::string_view digits(digits_.data() + first, size_t(digits_.size() - first - decimals_));
        return digits == "0" ? std::string_view() : digits;
    }
    std::string_view decimals() const {
        return std::string_view(digits_.data() + digits_.size() - decimals_, size_t(decimals_));
    }

private:
    QVarLengthArray<char, 48> digits_;
    int decimals_;
};

// What a picture's section asks for, read once: the grids format every cell of a column with
// the same picture.
struct PictureSection {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

PictureSection readSection(const QString& section) {
    // Digits before and after the decimal point, and whether to group thousands.
    const int point = int(section.indexOf(QLatin1Char('.')));
    const QString integerPart = point < 0 ? section : section.left(point);
    const QString fractionPart = point < 0 ? QString() : section.mid(point + 1);
    PictureSection read;
    read.grouping = integerPart.contains(QLatin1Char(','));
    read.minIntegerDigits = int(integerPart.count(QLatin1Char('0')));
    read.minDecimals = int(fractionPart.count(QLatin1Char('0')));
    read.maxDecimals = read.minDecimals + int(fractionPart.count(QLatin1Char('#')));

    // Literal text around the digits (e.g. a trailing '%') is kept.
    auto isPictureChar = [](QChar c) { return c == u'0' || c == u'#' || c == u',' || c == u'.'; };
    int first = 0;
    while (first < section.size() && !isPictureChar(section.at(first)))
        ++first;
    int last = int(section.size()) - 1;
    while (last >= 0 && !isPictureChar(section.at(last)))
        --last;
    read.prefix = section.left(first);
    read.suffix = last >= 0 ? section.mid(last + 1) : QString();
    return read;
}

struct Picture {
    PictureSection positive;
    std::optional<PictureSection> negative;
};

Picture readPicture(const QString& picture) {
    const QStringList sections = picture.split(QLatin1Char(';'));
    Picture read{readSection(sections.at(0)), std::nullopt};
    if (sections.size() > 1)
        read.negative = readSection(sections.at(1));
    return read;
}

// The pictures read so far on this thread; a program uses a handful of them.
const Picture& pictureOf(const QString& text) {
    thread_local QHash<QString, Picture> pictures;
    auto found = pictures.constFind(text);
    if (found != pictures.constEnd())
        return *found;
    if (pictures.size() >= 256)
        pictures.clear(); // pictures made up at run time: never let them pile up
    return *pictures.insert(text, readPicture(text));
}

QString formatSection(double magnitude, const PictureSection& section) {
    const RoundedDigits rounded(magnitude, section.maxDecimals);
    const std::string_view integer = rounded.integer();
    std::string_view decimals = rounded.decimals();
    while (int(decimals.size()) > section.minDecimals && decimals.back() == '0')
        decimals.remove_suffix(1);
    const qsizetype zeros =
        std::max(qsizetype(section.minIntegerDigits) - qsizetype(integer.size()), qsizetype(0));
    const qsizetype integerLength = zeros + qsizetype(integer.size());
    const qsizetype separators = section.grouping && integerLength > 0 ? (integerLength - 1) / 3 : 0;

    // Written in place: a grid formats thousands of cells on every reading.
    QString out(section.prefix.size() + integerLength + separators +
                    (decimals.empty() ? 0 : 1 + qsizetype(decimals.size())) + section.suffix.size(),
                Qt::Uninitialized);
    QChar* write = std::copy(section.prefix.cbegin(), section.prefix.cend(), out.data());
    for (qsizetype i = 0; i < integerLength; ++i) {
        if (section.grouping && i > 0 && (integerLength - i) % 3 == 0)
            *write++ = u'.';
        *write++ = QLatin1Char(i < zeros ? '0' : integer[size_t(i - zeros)]);
    }
    if (!decimals.empty()) {
        *write++ = u',';
        for (const char digit : decimals)
            *write++ = QLatin1Char(digit);
    }
    std::copy(section.suffix.cbegin(), section.suffix.cend(), write);
    return out;
}

} // namespace

QString formatNumber(double value, const QString& picture) {
    const Picture& read = pictureOf(picture);
    if (value < 0 && read.negative)
        return formatSection(-value, *read.negative);
    QString text = formatSection(std::fabs(value), read.positive);
    const bool allZero =
        !std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (value < 0 && !allZero)
        text.prepend(QLatin1Char('-'));
    return text;
}

bool sameValue(const QVariant& a, const QVariant& b) {
    const bool aNull = isNull(a);
    const bool bNull = isNull(b);
    if (aNull || bNull)
        return aNull && bNull;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.metaType().id() == QMetaType::QDateTime && b.metaType().id() == QMetaType::QDateTime)
        return a.toDateTime() == b.toDateTime();
    if (a.metaType().id() == QMetaType::QByteArray || b.metaType().id() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}

} // namespace erp::dataset
