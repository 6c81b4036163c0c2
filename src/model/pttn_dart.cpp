#include "model/pttn_dart.h"

#include <map>

namespace {

using Run = CPttnDart::Run;
using Field = CPttnDart::Field;

const std::map<int32_t, std::vector<Run>>& layouts() {
    static const std::map<int32_t, std::vector<Run>> table = {
        {1, {{Field::Ints, 9}, {Field::Points, 3}, {Field::Lists, 2}, {Field::Points, 3},
             {Field::Lists, 2}, {Field::Ints, 1}, {Field::Ints, 2}}},
        {2, {{Field::Ints, 3}, {Field::Points, 3}, {Field::Lists, 2}, {Field::Ints, 2}}},
        {4, {{Field::Ints, 10}, {Field::Points, 5}, {Field::Lists, 4}, {Field::Points, 5},
             {Field::Lists, 4}, {Field::Ints, 2}, {Field::Ints, 2}}},
        {8, {{Field::Ints, 3}, {Field::Points, 5}, {Field::Lists, 4}, {Field::Ints, 1},
             {Field::Ints, 2}}},
        {16, {{Field::Ints, 3}, {Field::Points, 4}, {Field::Lists, 4}, {Field::Ints, 2}}},
    };
    return table;
}

}  // namespace

CPttnDart::CPttnDart(int32_t kind) : m_nKind(kind) {
    for (const Run& run : Layout(kind)) {
        switch (run.field) {
        case Field::Ints: m_values.resize(m_values.size() + run.count, 0); break;
        case Field::Points: m_points.resize(m_points.size() + run.count); break;
        case Field::Lists: m_lists.resize(m_lists.size() + run.count); break;
        }
    }
}

bool CPttnDart::IsKnownKind(int32_t kind) {
    return layouts().count(kind) != 0;
}

const std::vector<Run>& CPttnDart::Layout(int32_t kind) {
    static const std::vector<Run> none;
    const auto it = layouts().find(kind);
    return it == layouts().end() ? none : it->second;
}
