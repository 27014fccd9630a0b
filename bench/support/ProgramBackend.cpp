// The benches measure the tables as the program keeps them: the stores of the test rigs they
// borrow get no test backend and no fault wrapper.
#include "store/TableStore.h"

void useTestBackend(TableStore&) {}
