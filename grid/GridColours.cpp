/*
 * One program-wide GridColours value behind a getter and a setter.
 */
#include "grid/GridColours.h"

namespace {
GridColours gColours;
}

const GridColours& CurrentGridColours()
{
    return gColours;
}

void SetGridColours(const GridColours& colours)
{
    gColours = colours;
}
