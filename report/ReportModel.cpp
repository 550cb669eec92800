/*
 * Finds a band's element by name and gives the page size as it is turned.
 */
#include "report/ReportModel.h"

namespace erp::report {

// The first match wins; the pointer is good only until `elements` changes.
Element* Band::find(const QString& name) {
    for (Element& element : elements) {
        if (element.name == name)
            return &element;
    }
    return nullptr;
}

QSizeF Report::pageMm() const {
    const QSizeF portrait = pageSize.size(QPageSize::Millimeter);
    return landscape ? QSizeF(portrait.height(), portrait.width()) : portrait;
}

} // namespace erp::report
