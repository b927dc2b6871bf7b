#pragma once

#include "pedigree/graph.h"

#include <QString>

namespace kalvenor::pedigree {

class Pedigree;

// The line the editor shows under its form: "Koeficient inbrídingu: 6,25 % ·
// úplné generácie 5 · úplnosť 87 %", a dash with the reason for an individual
// whose pedigree runs in a loop, "Rodokmeň sa načítava…" while there is no
// pedigree yet; empty for an individual the pedigree does not know.
QString figuresLine(const Pedigree* pedigree, bool loading, int id);

// The same line for a planned offspring of these parents (places).
QString offspringLine(const Pedigree& pedigree, Parents parents);

// A share as a Slovak percentage: two decimals and a decimal comma ("6,25 %").
QString percent(double share, int decimals = 2);

} // namespace kalvenor::pedigree
