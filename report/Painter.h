#pragma once

#include "report/Layout.h"

#include <QByteArray>
#include <functional>

class QPdfWriter;

namespace erp::report {

// Draws a laid-out document on a PDF writer whose page it sets: device units at the writer's
// resolution, point-sized fonts, lossless images. It decides nothing about the layout.
// `afterPage`, when given, runs after each page is drawn: a long document need not hold the
// caller's event loop until its last page.
void paint(const Document& document, QPdfWriter& writer, const std::function<void()>& afterPage = {});

// The whole PDF file of a document: A4 landscape (or the document's page), fonts embedded as
// subsets, Unicode text, no encryption or restrictions.
QByteArray printToPdf(const Document& document, const QString& title,
                      const std::function<void()>& afterPage = {});

} // namespace erp::report
