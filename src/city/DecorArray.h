#pragma once
// The decor objects of the cities, global `decor_array`, numbered from 1. Only the look-up by id stands here.
#include "core/IdTable.h"

class Decor;

class DecorArray : public IdTable<Decor> {};

extern DecorArray decor_array;
