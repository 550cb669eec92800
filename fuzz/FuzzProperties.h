#pragma once

// The properties the fuzz targets check, one per parser, kept apart from libFuzzer so that
// the ordinary test suite replays the seed corpus and every input that ever failed with the
// same checks.

#include <QByteArray>
#include <QString>
#include <vector>

namespace erp::fuzz {

// Bytes as text: UTF-8, where an encoded surrogate (ED A0 80) stays an unpaired UTF-16 code
// unit and a byte that starts no sequence becomes U+FFFD. Any text is reachable this way, and
// seed files stay readable.
QString decodeInput(const QByteArray& bytes);

// Each check returns what went wrong, or an empty text when the property holds.
struct Target {
    const char* name;
    QString (*check)(const QByteArray& input);
};

// settings:   every line is split off whatever the text holds, and the first line's value is
//             what follows its '='.
// rewriter:   a rewrite that succeeds re-tokenizes with the same literals, quoted names and
//             parameters in the same order, with no comment the statement did not have, and
//             with no division left to SQLite's operator.
// parameters: the parameter names scanned are the statement's own, as the engine's
//             tokenizer reads them.
// search:     a search condition is exactly one quoted name, one operator and one literal,
//             holding the field and the typed text.
const std::vector<Target>& targets();

} // namespace erp::fuzz
