// DataSource is header-only; this unit gives its meta-object a home in the library.
#include "dataset/DataSource.h"
