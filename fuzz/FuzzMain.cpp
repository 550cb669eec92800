// One libFuzzer target per parser: ERP_FUZZ_TARGET names which. A property that fails aborts,
// so that libFuzzer keeps the input as a crash artifact.

#include "fuzz/FuzzProperties.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const erp::fuzz::Target& target() {
    static const erp::fuzz::Target* found = [] {
        for (const erp::fuzz::Target& t : erp::fuzz::targets())
            if (std::strcmp(t.name, ERP_FUZZ_TARGET) == 0)
                return &t;
        std::abort();
    }();
    return *found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
    const QString failure =
        target().check(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "property of %s failed: %s\n", ERP_FUZZ_TARGET, failure.toUtf8().constData());
        std::abort();
    }
    return 0;
}
