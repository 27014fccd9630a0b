#pragma once

#include "platform/Error.h"

// Any failure of the table store: a file that cannot be opened, a filter that cannot be read,
// a value that does not fit its field. The text says what is wrong, in Russian.
class StoreError : public VendrixError {
public:
    using VendrixError::VendrixError;
};

// The lab's server cannot be reached (it stopped, or the network dropped). What was committed
// before is kept; the change in progress is not stored. The store connects again by itself.
class ServerLost : public StoreError {
public:
    using StoreError::StoreError;
};
