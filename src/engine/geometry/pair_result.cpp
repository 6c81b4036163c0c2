#include "engine/geometry/pair_result.h"

namespace qlk {

namespace {

size_t lanes_size(const std::vector<lane_t>& lanes) {
    size_t bytes = lanes.capacity() * sizeof(lane_t);
    for (const lane_t& l : lanes)
        bytes += l.spans.capacity() * sizeof(lane_span_t);
    return bytes;
}

uint64_t node_size(const relation_node_t& node) {
    uint64_t bytes = node.children.capacity() * sizeof(relation_node_t);
    for (const relation_node_t& c : node.children)
        bytes += node_size(c);
    return bytes;
}

}  // namespace

void lane_set_release(lane_set_t& set) {
    std::vector<lane_t>().swap(set.lanes);
    std::vector<std::vector<lane_t>>().swap(set.holes);
}

size_t lane_set_size(const lane_set_t& set) {
    size_t bytes = sizeof(lane_set_t) + lanes_size(set.lanes) + set.holes.capacity() * sizeof(std::vector<lane_t>);
    for (const auto& h : set.holes)
        bytes += lanes_size(h);
    return bytes;
}

void pair_result_retain(const pair_result_t& result) {
    pair_result_for_each_record(result, [](const nfp_t& record, bool box) {
        if (!box)
            nfp_reference_add(record);
    });
}

void pair_result_release(pair_result_t& result) {
    pair_result_for_each_record(result, [](const nfp_t& record, bool box) {
        if (!box)
            nfp_reference_release(record);
    });
    for (auto& set : result.lanes)
        if (set)
            lane_set_release(*set);
    result.lanes.clear();
    result.header.reset();
    result.primary = nullptr;
    result.entry_count = 0;
}

void pair_result_destroy(std::unique_ptr<pair_result_t>& result) {
    if (!result)
        return;
    pair_result_release(*result);
    result.reset();
}

void pair_result_destroy(pair_result_t* result) {
    std::unique_ptr<pair_result_t> owned(result);
    pair_result_destroy(owned);
}

uint64_t pair_result_size(const pair_result_t& result) {
    uint64_t bytes = sizeof(pair_result_t) + result.lanes.capacity() * sizeof(std::unique_ptr<lane_set_t>);
    for (const auto& set : result.lanes)
        if (set)
            bytes += lane_set_size(*set);
    if (result.single) {
        if (result.primary)
            bytes += nfp_record_size(*result.primary);
        return bytes;
    }
    if (!result.header)
        return bytes;
    const pair_header_t& h = *result.header;
    bytes += sizeof(pair_header_t) + h.entries.capacity() * sizeof(pair_entry_t) + node_size(h.root);
    for (const pair_entry_t& e : h.entries)
        if (e.record && (e.box || e.record->point_count() > 0))
            bytes += nfp_record_size(*e.record);
    return bytes;
}

}  // namespace qlk
