/*
 * Holds the explicit instantiation of the archive template for long-name entries.
 */
#include "core/ResLx.h"

template class ResArchive<ResLxEntry>;
