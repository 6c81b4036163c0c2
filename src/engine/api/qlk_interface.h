#ifndef QLK_INTERFACE_H
#define QLK_INTERFACE_H
/*
 * The C boundary of libqlk.so: the one exported entry point, the slot numbers
 * of its operation table and the signature of every slot. A caller loads the
 * library with dlopen, looks up qlk_get_interface, casts slot n to the type
 * named below and calls it. Every slot returns an int status (see QLK_OK...);
 * data leave only through out-parameters. Wide strings are UTF-16.
 * Lengths are int micrometres; angles are degrees unless a slot says otherwise.
 */
#include <stdint.h>
#ifdef __cplusplus
#include <cstdint>
#else
#include <uchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    QLK_INTERFACE_VERSION = 101,
    QLK_SLOT_COUNT = 127
};

/* Status codes of every slot. */
enum {
    QLK_OK = 0,
    QLK_REFUSED = 1,          /* not initialised, wrong marker state, sticky import error */
    QLK_OUT_OF_MEMORY = 2,
    QLK_INVALID_ARGUMENT = 3,
    QLK_MIXED_GROUP_MODES = 4 /* value groups imported in both modes (slots 43-45) */
};

typedef void (*qlk_op_t)(void);

/* 127 operation pointers in slot order; unlisted slots are null. */
typedef struct qlk_interface_t {
    qlk_op_t slot[QLK_SLOT_COUNT];
} qlk_interface_t;

typedef const qlk_interface_t* (*qlk_get_interface_fn)(void);

/* A result record: the run context or the best result a callback receives.
   Null picks the default source of each result slot. */
typedef const void* qlk_result_source_t;

typedef void (*qlk_notify_fn)(void);
typedef void (*qlk_result_fn)(qlk_result_source_t best_result);

enum qlk_slot {
    QLK_GET_VERSION = 0,
    QLK_INIT = 1,
    QLK_INIT_EX = 2,
    QLK_DEINIT = 3,
    QLK_BEGIN_MARKER = 4,
    QLK_EXECUTE = 5,
    QLK_SET_MARKER_NAME_UTF8 = 6,
    QLK_SET_MARKER_NAME = 7,
    QLK_RESERVE_GEOMETRIC_SHAPES = 8,
    QLK_ADD_GEOMETRIC_SHAPE_XY_INT = 9,
    QLK_ADD_GEOMETRIC_SHAPE_XY_FLOAT = 10,
    QLK_ADD_GEOMETRIC_SHAPE_XY_DOUBLE = 11,
    QLK_ADD_GEOMETRIC_SHAPE_INT = 12,
    QLK_ADD_GEOMETRIC_SHAPE_FLOAT = 13,
    QLK_ADD_GEOMETRIC_SHAPE_DOUBLE = 14,
    QLK_SET_GEOMETRIC_SHAPE_ATTRIBUTES = 15,
    QLK_RESERVE_STENCILS = 16,
    QLK_BEGIN_STENCIL_IMPORT = 17,
    QLK_BEGIN_INSTANCE_IMPORT = 18,
    QLK_SET_INSTANCE_GROUPS = 19,
    QLK_BEGIN_INSTANCE_SHAPE_IMPORT = 20,
    QLK_SET_INSTANCE_SHAPE_SPACING = 21,
    QLK_SET_INSTANCE_SHAPE_PARAMS = 22,
    QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION = 23,
    QLK_ADD_INSTANCE_SHAPE_GEOMETRIC_CONSTRUCTION_EX = 24,
    QLK_SET_MAIN_FABRIC = 25,
    QLK_SET_MAIN_FABRIC_LENGTH = 26,
    QLK_SET_MAIN_FABRIC_EXTENTS = 27,
    QLK_RESERVE_FABRICS = 28,
    QLK_BEGIN_FABRIC_IMPORT = 29,
    QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION = 30,
    QLK_ADD_FABRIC_GEOMETRIC_CONSTRUCTION_SIMPLE = 31,
    QLK_RESERVE_GROUPS = 38,
    QLK_ADD_GROUP = 39,
    QLK_ADD_ANGLE_GROUP = 40,
    QLK_ADD_FLAG_GROUP_A = 41,
    QLK_ADD_FLAG_GROUP_B = 42,
    QLK_ADD_VALUE_GROUP = 43,
    QLK_BEGIN_VALUE_LIST_GROUP = 44,
    QLK_ADD_GROUP_VALUES = 45,
    QLK_GET_GROUP_ID_A = 46,
    QLK_GET_GROUP_ID_B = 47,
    QLK_ADD_LIST_GROUP = 48,
    QLK_BEGIN_BIND_IMPORT = 49,
    QLK_ADD_BIND_STENCIL = 50,
    QLK_SET_OVERLAP = 51,
    QLK_SET_OVERLAP_0 = 52,
    QLK_SET_OVERLAP_1 = 53,
    QLK_SET_OVERLAP_2 = 54,
    QLK_SET_BUFFER = 55,
    QLK_SET_BUFFER_0 = 56,
    QLK_SET_BUFFER_1 = 57,
    QLK_SET_BUFFER_2 = 58,
    QLK_SET_GAP_OPTIONS = 59,
    QLK_SET_SEARCH_MODE = 60,
    QLK_SET_SEARCH_LEVEL = 61,
    QLK_SET_ROTATION_RANGE = 62,
    QLK_ADD_TILT_RANGE = 63,
    QLK_CHECK_EXECUTED = 64,
    QLK_CHECK_EXECUTED_ALT = 65,
    QLK_SELECT_STENCIL_INSTANCE = 67,
    QLK_SET_STENCIL_VALUE = 68,
    QLK_SET_INSTANCE_PLACEMENT = 69,
    QLK_SET_INSTANCE_FLAG = 70,
    QLK_SET_INSTANCE_PLACEMENT_EX = 71,
    QLK_CLEAR_STENCIL_SELECTION = 73,
    QLK_UNSELECT_STENCIL = 74,
    QLK_UNPLACE_INSTANCE = 75,
    QLK_UNPLACE_INSTANCE_ALT = 76,
    QLK_GET_MAIN_FABRIC_WIDTH = 77,
    QLK_GET_STENCIL_COUNT = 78,
    QLK_GET_STENCIL_RESULT = 79,
    QLK_GET_INSTANCE_RESULT = 80,
    QLK_GET_MARKER_RESULT = 82,
    QLK_GET_RESULT_ARRAYS = 83,
    QLK_RUN_AUX_PASS_WITH_CALLBACK = 84,
    QLK_RUN_AUX_PASS = 85,
    QLK_RUN_PASS = 86,
    QLK_START_NESTING = 87,
    QLK_START_NESTING_TARGET = 88,
    QLK_START_NESTING_TIMED = 89,
    QLK_START_NESTING_TIMED_THRESHOLD = 90,
    QLK_START_NESTING_TIMED_TARGET = 91,
    QLK_STOP_NESTING = 92,
    QLK_SET_DEBUG_NAME_UTF8 = 93,
    QLK_SET_DEBUG_NAME = 94,
    QLK_SET_DEBUG_FLAGS = 95,
    QLK_GET_DEBUG_VALUE = 96,
    QLK_SET_DEBUG_VALUE = 97,
    QLK_COMPACT_0 = 98,
    QLK_COMPACT_90 = 99,
    QLK_COMPACT_270 = 100,
    QLK_COMPACT_RANGE_0 = 101,
    QLK_COMPACT_RANGE_90 = 102,
    QLK_COMPACT_RANGE_270 = 103,
    QLK_IMPROVE_TIMED = 104,
    QLK_IMPROVE_TIMED_EX = 105,
    QLK_IMPROVE = 106,
    QLK_IMPROVE_EX = 107,
    QLK_LP_COMPACT = 108,
    QLK_LP_COMPACT_EX = 109,
    QLK_APPLY_MOVES = 110,
    QLK_GET_MOVES_STATUS = 111,
    QLK_CLEAR_CALLBACKS = 112,
    QLK_SET_CALLBACKS = 113,
    QLK_GET_MAX_WORKERS = 115,
    QLK_GET_WORKERS_IN_USE = 116,
    QLK_SET_WORKERS_IN_USE = 117,
    QLK_SET_ENGINE_OPTION = 118,
    QLK_SET_API_CALL_LOG = 119,
    QLK_SET_VALIDATION_LEVEL = 122,
    QLK_SET_DUMP_DATA = 123,
    QLK_GET_LAST_ERROR_TEXT = 124,
    QLK_SET_RUN_OPTION = 125
};

/* Signatures, one per slot (the number in each comment). */
typedef int (*qlk_get_version_fn)(int* version);                                   /* 0 */
typedef int (*qlk_void_fn)(void);              /* 1-5, 64, 65, 92, 98-100, 112 */
typedef int (*qlk_int_fn)(int value);          /* 8, 16, 17, 25, 26, 28, 38, 49, 51-54, 57, 58, 60, 61,
                                                  73, 74, 86, 87, 95, 97, 117-119, 122, 123, 125 */
typedef int (*qlk_int2_fn)(int a, int b);      /* 21, 27, 55, 56, 67, 68, 75, 76, 101-103, 106 */
typedef int (*qlk_int3_fn)(int a, int b, int c);                                /* 59, 70, 88 */
typedef int (*qlk_int4_fn)(int a, int b, int c, int d);                           /* 22, 107 */
typedef int (*qlk_int_out_fn)(int* out);                          /* 77, 78, 96, 111, 115, 116 */
typedef int (*qlk_utf8_fn)(const char* text);                                       /* 6, 93 */
typedef int (*qlk_wide_fn)(const char16_t* text);                                   /* 7, 94 */
typedef int (*qlk_add_shape_xy_int_fn)(const int* xs, const int* ys, int count, int type, int* id);        /* 9 */
typedef int (*qlk_add_shape_xy_float_fn)(const float* xs, const float* ys, int count, int type, int* id);  /* 10 */
typedef int (*qlk_add_shape_xy_double_fn)(const double* xs, const double* ys, int count, int type, int* id); /* 11 */
typedef int (*qlk_add_shape_int_fn)(const int* xy, int count, int type, int* id);       /* 12 */
typedef int (*qlk_add_shape_float_fn)(const float* xy, int count, int type, int* id);   /* 13 */
typedef int (*qlk_add_shape_double_fn)(const double* xy, int count, int type, int* id); /* 14 */
typedef int (*qlk_set_shape_attributes_fn)(int id, const int* values, int count);       /* 15 */
typedef int (*qlk_begin_instance_fn)(int shape_count, float angle_a, float angle_b);    /* 18 */
typedef int (*qlk_set_instance_groups_fn)(const int* ids, int count);                   /* 19 */
typedef int (*qlk_begin_instance_shape_fn)(int construction_count, const int* flags_a, const int* flags_b,
                                           double angle, int mirror_x, int mirror_y);   /* 20 */
typedef int (*qlk_add_construction_fn)(int shape_id, int offset_x, int offset_y, double angle, int mirror_x,
                                       int mirror_y, int h, int k, int w5, double scale_a, double scale_b,
                                       double e, double f, int quality);                /* 23 */
typedef int (*qlk_add_construction_ex_fn)(int shape_id, int offset_x, int offset_y, double angle, int mirror_x,
                                          int mirror_y, int w1, int w2, int w3, int w4, int w5, double scale_a,
                                          double scale_b, double d1, double d2, double d3, double d4,
                                          int quality);                                 /* 24 */
typedef int (*qlk_begin_fabric_fn)(int type, int construction_count, int* index);       /* 29 */
typedef int (*qlk_add_fabric_construction_fn)(int shape_id, int offset_x, int offset_y, double angle,
                                              int mirror_x, int mirror_y, int h, int k, int w5, double scale_a,
                                              double scale_b, double e, double f, int repeat_x,
                                              int repeat_y);                            /* 30 */
typedef int (*qlk_add_fabric_construction_simple_fn)(int shape_id, int offset_x, int offset_y, int repeat_x,
                                                     int repeat_y);                     /* 31 */
typedef int (*qlk_int2_out_fn)(int a, int b, int* id);                                  /* 39, 41, 42, 43 */
typedef int (*qlk_add_angle_group_fn)(int kind, double lower, double upper, int* id);   /* 40 */
typedef int (*qlk_int_out_id_fn)(int a, int* id);                                       /* 44, 46, 47 */
typedef int (*qlk_add_group_values_fn)(const int* fabrics, const int* codes, int count); /* 45 */
typedef int (*qlk_add_list_group_fn)(int kind, const int* values, int count, int* id);  /* 48 */
typedef int (*qlk_add_bind_stencil_fn)(int stencil, int instance, int instance_shape, int offset_x,
                                       int offset_y, double angle_a, double angle_b, int mirror_x,
                                       int mirror_y);                                   /* 50 */
typedef int (*qlk_set_rotation_range_fn)(int flag, double angle_1, double angle_2);     /* 62 */
typedef int (*qlk_add_tilt_range_fn)(double from, double to, int steps);                /* 63 */
typedef int (*qlk_set_instance_placement_fn)(int row, int index, int present, int placed, int x, int y,
                                             double angle, double angle_extra, int flip_x, int flip_y,
                                             int mark_a, int mark_b);                   /* 69 */
typedef int (*qlk_set_instance_placement_ex_fn)(int row, int index, int a, int k, double step, int count,
                                                double offset, int b);                 /* 71 */
typedef int (*qlk_get_stencil_result_fn)(qlk_result_source_t source, int row, int* selection,
                                         int* count);                                  /* 79 */
typedef int (*qlk_get_instance_result_fn)(qlk_result_source_t source, int row, int index, int* present,
                                          int* placed, int* x, int* y, double* angle, double* angle_extra,
                                          int* flip_x, int* flip_y, int* mark_a, int* mark_b); /* 80 */
typedef int (*qlk_get_marker_result_fn)(qlk_result_source_t source, int* part_total, int* placed_rows,
                                        int* used_length, double* efficiency);         /* 82 */
typedef int (*qlk_get_result_arrays_fn)(qlk_result_source_t source, const int** rows, int* count); /* 83 */
typedef int (*qlk_run_aux_pass_with_callback_fn)(int a1, int a2, int a3, int a4, int a5, int a6, int a7); /* 84 */
typedef int (*qlk_run_aux_pass_fn)(int b1, int b2, int b3, int b4, int b5, int b6, int b7, int b8); /* 85 */
typedef int (*qlk_start_nesting_timed_fn)(int mode, double seconds);                  /* 89 */
typedef int (*qlk_start_nesting_timed_threshold_fn)(int mode, double seconds, double threshold); /* 90 */
typedef int (*qlk_start_nesting_timed_target_fn)(int mode, double seconds, int target, int count); /* 91 */
typedef int (*qlk_improve_timed_fn)(int variant, double parameter, int seconds);      /* 104 */
typedef int (*qlk_improve_timed_ex_fn)(int variant, double parameter, int seconds, int limit, int flag); /* 105 */
typedef int (*qlk_lp_compact_fn)(double parameter, int seconds);                      /* 108 */
typedef int (*qlk_lp_compact_ex_fn)(double parameter, int seconds, int limit, int flag); /* 109 */
typedef int (*qlk_apply_moves_fn)(const int* rows_a, const int* instances_a, const int* rows_b,
                                  const int* instances_b, int count, int f1, int f2, int f3, int f4); /* 110 */
typedef int (*qlk_set_callbacks_fn)(qlk_notify_fn on_procedure_start, qlk_notify_fn on_setup_start,
                                    qlk_result_fn on_part_placed, qlk_notify_fn on_setup_done,
                                    qlk_notify_fn on_search_start, qlk_notify_fn on_search_end,
                                    qlk_result_fn on_new_best, qlk_notify_fn on_procedure_end,
                                    qlk_notify_fn on_thread_end);              /* 113 */
typedef int (*qlk_get_last_error_text_fn)(char* buffer, int* size);           /* 124 */

/* Exported entry points. */
const qlk_interface_t* qlk_get_interface(void);
/* Hands over the support-library state of another module; the program never calls it. */
int _clib_inject_(const void* support_state);

#ifdef __cplusplus
}
#endif

#endif
