#pragma once

#include "report/Layout.h"

#include <QByteArray>

class QPdfWriter;

namespace erp::report {

// Draws a laid-out document on a PDF writer whose page it sets: device units at the writer's
// resolution, point-sized fonts, lossless images. It decides nothing about the layout.
void paint(const Document& document, QPdfWriter& writer);

// The whole PDF file of a document: A4 landscape (or the document's page), fonts embedded as
// subsets, Unicode text, no encryption or restrictions.
QByteArray printToPdf(const Document& document, const QString& title);

} // namespace erp::report
