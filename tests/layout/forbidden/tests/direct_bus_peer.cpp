// A test peer that speaks to the library itself.
#include <sdbus-c++/sdbus-c++.h>
