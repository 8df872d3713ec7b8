// The Linux folder may.
#include <unistd.h>
