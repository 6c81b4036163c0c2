#include "app/qt_prompt.h"

#include <gtest/gtest.h>

TEST(QtPrompt, ConvertsFileFilters) {
    struct Row { const char* name; const char* in; const char* out; };
    for (const Row& r : {
             Row{"two pairs", "Markers (*.mkr)|*.mkr|All files (*.*)|*.*||",
                 "Markers (*.mkr);;All files (*.*)"},
             Row{"patterns added", "Styles|*.dat;*.dxf||", "Styles (*.dat *.dxf)"},
             Row{"empty", "", ""},
         }) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(qt_file_filter(r.in), QString::fromUtf8(r.out));
    }
}
