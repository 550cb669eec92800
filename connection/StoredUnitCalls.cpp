#include "connection/StoredUnitCalls.h"

#include "dataset/Query.h"
#include "dataset/Value.h"

namespace erp::connection {

void callProcedure(dataset::Connection& connection, const QString& call, const std::vector<CallArgument>& arguments) {
    dataset::Query query(connection);
    query.setSqlLines(procedureBlock(call));
    for (const auto& [name, value] : arguments) {
        dataset::Param& param = query.paramByName(name);
        switch (value.metaType().id()) {
        case QMetaType::QDateTime:
            param.setAsDateTime(value.toDateTime());
            break;
        case QMetaType::QString:
            param.setAsString(value.toString());
            break;
        default:
            if (dataset::isNull(value))
                param.setValue(QVariant());
            else
                param.setAsFloat(value.toDouble());
        }
    }
    query.execSQL();
}

} // namespace erp::connection
