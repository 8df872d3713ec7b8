// A core file that reaches the system directly.
#include <sys/stat.h>
