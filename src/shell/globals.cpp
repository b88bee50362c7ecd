/*
 * Defines two value-initialized globals, of SYSINFO_TYPE and GRAPH_DESCR_TYPE.
 */
#include "shell/datamodel.h"

SYSINFO_TYPE Si{};
GRAPH_DESCR_TYPE graf{};
