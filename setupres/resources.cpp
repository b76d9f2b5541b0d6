// installres's resource table. The setup's strings and banner bitmaps are
// added here with their identifiers; until then the table is empty and every
// lookup answers 0.
#include "module/resource_table.h"

MODULE_RESOURCES_NONE()
