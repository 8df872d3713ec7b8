// The bus layer itself may include the library.
#include <sdbus-c++/sdbus-c++.h>
