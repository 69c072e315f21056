#include <nc/program.h>
