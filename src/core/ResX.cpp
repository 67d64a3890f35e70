/*
 * Holds the explicit instantiation of the archive template for short-name entries.
 */
#include "core/ResX.h"

template class ResArchive<ResXEntry>;
