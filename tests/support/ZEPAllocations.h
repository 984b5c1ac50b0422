// Every operator new of a program that links ZEPAllocations.cpp is counted, per thread: what a
// piece of code allocates is the difference of two counts around it.
#pragma once

#include <cstddef>

std::size_t ZEPAllocationCount();
