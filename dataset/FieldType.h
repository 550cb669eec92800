#pragma once

#include <QString>

namespace erp::dataset {

enum class FieldType { Unknown, Int8, Int16, Int32, Int64, Double, String, DateTime, Blob };

// The type a result column gets from the type its table declares, by the connection's map
// rules: NUMBER with decimals -> Double; whole NUMBER of up to 2 digits -> Int8, 3-4 ->
// Int16, 5-8 -> Int32; DATE -> DateTime; other numbers keep the engine's own mapping (Double
// here, as keys and codes travel as floating-point values). Unknown when nothing is declared.
FieldType fieldTypeFromDeclaredType(const QString& declared);

bool isNumericType(FieldType type);

} // namespace erp::dataset
