#pragma once

#include "platform/Error.h"

// Any failure of the table store: a file that cannot be opened, a filter that cannot be read,
// a value that does not fit its field. The text says what is wrong, in Russian.
class StoreError : public VendrixError {
public:
    using VendrixError::VendrixError;
};
