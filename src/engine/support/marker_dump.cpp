#include "engine/support/marker_dump.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <system_error>

#include "engine/support/files.h"
#include "engine/support/support_state.h"
#include "engine/support/text.h"
#include "engine/support/time_stamp.h"
#include "engine/support/zip_writer.h"

namespace qlk {
namespace {

constexpr size_t spill_size = 64 * 1024;

// Values separated by single spaces, then a line feed.
void line(std::string& out, std::initializer_list<int64_t> values) {
    bool first = true;
    for (int64_t v : values) {
        if (!first)
            out += ' ';
        append_int(out, v);
        first = false;
    }
    out += '\n';
}

// Every value followed by a space, then a line feed.
void line_trailing(std::string& out, std::initializer_list<int64_t> head, std::span<const int32_t> rest = {}) {
    for (int64_t v : head) {
        append_int(out, v);
        out += ' ';
    }
    for (int32_t v : rest) {
        append_int(out, v);
        out += ' ';
    }
    out += '\n';
}

int32_t truncate_to_int(double v) {
    if (!std::isfinite(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

int32_t angle_units(double degrees) { return truncate_to_int(degrees * 10000.0); }

// The single-precision product the instance angles were written with.
int32_t angle_units(float degrees) { return truncate_to_int(static_cast<double>(degrees * 10000.0f)); }

void spill(dump_stream_t& stream, std::string& chunk, bool force = false) {
    if (force || chunk.size() >= spill_size) {
        stream.write(chunk);
        chunk.clear();
    }
}

void write_shapes(dump_stream_t& stream, std::string& out, const marker_dump_t& m) {
    line(out, {static_cast<int64_t>(m.shapes.size())});
    for (const dump_shape_t& s : m.shapes) {
        line(out, {s.type});
        line(out, {static_cast<int64_t>(s.points.size())});
        for (const dump_point_t& p : s.points) {
            line(out, {p.x, p.y});
            spill(stream, out);
        }
        line(out, {static_cast<int64_t>(s.attributes.size())});
        if (!s.attributes.empty()) {
            for (size_t i = 0; i < s.attributes.size(); ++i) {
                if (i)
                    out += ' ';
                append_int(out, s.attributes[i]);
            }
            out += '\n';
        }
    }
}

void write_stencils(dump_stream_t& stream, std::string& out, const marker_dump_t& m) {
    line(out, {static_cast<int64_t>(m.stencils.size())});
    for (const dump_stencil_t& st : m.stencils) {
        line(out, {st.key_a, st.key_b, st.key_c});
        line(out, {st.value});
        line(out, {static_cast<int64_t>(st.instances.size())});
        for (const dump_instance_t& in : st.instances) {
            line(out, {in.flag, in.reserved});
            line(out, {angle_units(in.angle_a), angle_units(in.angle_b)});
            line(out, {static_cast<int64_t>(in.groups.size())});
            for (int32_t g : in.groups)
                line(out, {g});
            line(out, {static_cast<int64_t>(in.shapes.size())});
            for (const dump_instance_shape_t& sh : in.shapes) {
                line(out, {sh.flags_a, sh.flags_b});
                line(out, {sh.spacing[0], sh.spacing[1], sh.params[0], sh.params[1], sh.params[2], sh.params[3]});
                line(out, {angle_units(sh.angle), sh.mirror_x, sh.mirror_y,
                           static_cast<int64_t>(sh.constructions.size())});
                for (const dump_construction_t& c : sh.constructions)
                    geometric_construction_dump(out, c);
                spill(stream, out);
            }
        }
    }
}

void write_fabrics(std::string& out, const marker_dump_t& m) {
    line(out, {m.width});
    line(out, {-1});
    line(out, {m.length});
    line(out, {m.extent_a, m.extent_b});
    line(out, {static_cast<int64_t>(m.fabrics.size())});
    for (const dump_fabric_t& f : m.fabrics) {
        line(out, {f.type});
        line(out, {f.aux});
        line(out, {static_cast<int64_t>(f.constructions.size())});
        for (const dump_construction_t& c : f.constructions)
            geometric_construction_dump(out, c);
    }
    out += '\n';
}

void write_binds(std::string& out, const marker_dump_t& m) {
    line(out, {static_cast<int64_t>(m.binds.size())});
    for (const auto& members : m.binds) {
        line(out, {static_cast<int64_t>(members.size())});
        for (const dump_bind_member_t& b : members)
            line(out, {b.stencil, b.instance, b.instance_shape, b.offset_x, b.offset_y, angle_units(b.angle_a),
                       angle_units(b.angle_b), b.mirror_x, b.mirror_y});
    }
}

void write_settings(std::string& out, const dump_settings_t& s) {
    const int64_t base = s.overlap_base;
    line(out, {base + 2 * int64_t{s.overlap[0]}});
    line(out, {s.buffer[0], base + s.overlap[0] + s.overlap[1]});
    line(out, {s.buffer[1], base + s.overlap[0] + s.overlap[2]});
    line(out, {s.buffer[2], s.buffer_adjust});
    for (int32_t v : {s.gap_flag_a, s.gap_flag_b, s.gap_value, s.search_mode, s.search_level})
        line(out, {v});
    append_int(out, s.rotation_flag);
    out += ' ';
    append_fixed(out, s.rotation_angle_1, 6);
    out += ' ';
    append_fixed(out, s.rotation_angle_2, 6);
    out += '\n';
    line(out, {s.reserved_a[0], s.reserved_a[1], s.reserved_a[2]});
    line(out, {s.reserved_b[0], s.reserved_b[1], s.reserved_b[2]});
    line(out, {static_cast<int64_t>(s.tilt_ranges.size())});
    for (const dump_tilt_range_t& t : s.tilt_ranges) {
        append_fixed(out, t.from / 10000.0, 6);
        out += ' ';
        append_fixed(out, t.to / 10000.0, 6);
        out += ' ';
        append_int(out, t.steps);
        out += '\n';
    }
}

}  // namespace

void geometric_construction_dump(std::string& out, const dump_construction_t& c) {
    for (size_t i = 0; i < 19; ++i) {
        append_int(out, c[i]);
        out += i + 1 < 19 ? ' ' : '\n';
    }
    line(out, {c[19]});
    line(out, {c[20]});
}

void group_dump(std::string& out, const dump_group_t& g) {
    append_int(out, g.kind);
    out += ' ';
    switch (g.type) {
    case 0: line(out, {0, g.a}); break;
    case 1:
        line(out, {5});
        line(out, {g.b, g.a});
        break;
    case 2: line(out, {1, g.a}); break;
    case 3: line(out, {2, g.a}); break;
    case 4:
        line(out, {3});
        line(out, {static_cast<int64_t>(g.entries.size())});
        for (const dump_group_entry_t& e : g.entries) {
            if (e.fabric_a < 0)
                line_trailing(out, {0});
            else if (e.fabric_b < 0)
                line_trailing(out, {1, e.fabric_a, e.code_a});
            else
                line_trailing(out, {2, e.fabric_a, e.code_a, e.fabric_b, e.code_b});
        }
        break;
    case 5:
        line(out, {4});
        line_trailing(out, {static_cast<int64_t>(g.values.size())}, g.values);
        break;
    case 6: line(out, {6, g.a}); break;
    case 7: line(out, {7, g.a}); break;
    default: line(out, {g.type}); break;
    }
}

void write_marker_dump(dump_stream_t& stream, const marker_dump_t& m) {
    std::string out;
    line(out, {26});
    line(out, {101});
    line(out, {0});
    const std::u16string name = utf8_to_utf16(m.name);
    line(out, {static_cast<int64_t>(name.size())});
    for (char16_t u : name) {
        append_int(out, u);
        out += ' ';
    }
    write_shapes(stream, out, m);
    out += '\n';
    write_stencils(stream, out, m);
    out += '\n';
    line(out, {static_cast<int64_t>(m.groups.size())});
    for (const dump_group_t& g : m.groups)
        group_dump(out, g);
    out += '\n';
    write_fabrics(out, m);
    write_binds(out, m);
    write_settings(out, m.settings);
    spill(stream, out, true);
}

std::filesystem::path marker_dump_path(std::string_view marker_name) {
    return debug_file_path(make_stamped_name(marker_name.empty() ? "qlk_dump" : marker_name, "dat"));
}

void dump_marker(const marker_dump_t& marker, const std::filesystem::path& dump_path) {
    if (dump_path.empty() || !dump_path.has_filename())
        return;
    std::filesystem::path text_path = dump_path;
    text_path += "x";
    {
        dump_stream_t stream;
        if (!stream.open(text_path))
            return;
        write_marker_dump(stream, marker);
        if (!stream.close()) {
            std::error_code ec;
            std::filesystem::remove(text_path, ec);
            return;
        }
    }
    zip_writer_t archive;
    if (zip_writer_open(archive, dump_path) &&
        zip_add_file(archive, text_path, text_path.filename().string()))
        zip_writer_finalize(archive);
    zip_writer_end(archive);
    std::error_code ec;
    std::filesystem::remove(text_path, ec);
}

void write_result_rows(std::string& out, std::span<const dump_result_row_t> rows) {
    line(out, {1});
    line(out, {static_cast<int64_t>(rows.size())});
    for (const dump_result_row_t& r : rows) {
        line(out, {r.index, r.value, r.selection, static_cast<int64_t>(r.placements.size())});
        for (const dump_placement_t& p : r.placements) {
            if (r.selection < 0)
                line(out, {0, 0, 0, 0, 0, 0, p.mark_a, p.placed, p.present, p.mark_b, p.link});
            else
                line(out, {p.x, p.y, angle_units(p.angle), p.flip_x, p.flip_y, angle_units(p.angle_extra),
                           p.mark_a, p.placed, p.present, p.mark_b, p.link});
        }
    }
}

}  // namespace qlk
