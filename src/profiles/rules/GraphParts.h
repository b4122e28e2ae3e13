#pragma once

#include "profiles/rules/GraphPlan.h"

#include <optional>
#include <vector>

namespace vestrel::profiles {

// What the profile and statistics graphs share.

// Plain decimal text: no separators, no trailing zeros ("25", "12345.67").
QString PlainAmount(db::Currency amount);
// The percentage labels of a pie from its point totals.
void FinishPie(GraphPlan &plan);
// Series by points of zeros, empty labels and totals.
void SizePlan(GraphPlan &plan, int series, int points);
// The working year as a 16-bit number; nothing when its text is none.
std::optional<int> WorkingYearNumber(const QString &workingYear);
QString WorkingYearError(const QString &workingYear);
// The labels of a six-year series: cy - 5 .. cy - 1, then the working year's own text.
std::vector<QString> SixYearLabels(int cy, const QString &workingYear);

namespace detail {

// How the graph of each profile is filled from its rows (ProfileTraits::fill); each reads what its profile's
// traits say.
void FillAges(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillStatus(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillSex(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillDemographic(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillSpecialFund(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillAmounts(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillFrequencies(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillMinistries(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillAttribute(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillMaritalStatus(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);
void FillCollections(GraphPlan &plan, const ProfileGraphRequest &request, const ProfileRows &rows, int cy);

} // namespace detail

} // namespace vestrel::profiles
