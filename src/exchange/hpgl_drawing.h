#pragma once
// The older HP-GL reader: it shows a plot file as a drawing in place of the
// marker. Instructions are executed against the plotter state the document
// keeps (CPlotImport) and leave polylines, frame advances and labels in its
// lists. It differs from CHpglParser on purpose (one byte at a time, numbers
// rejected after DF, arcs, relative moves, frames) and stays separate.
#include <string_view>
#include <vector>

#include "document/plot_import.h"

// One instruction being read.
struct CInstruct {
    char m_mnemonic[3] = {0, 0, 0};
    std::vector<double> m_params;
};

namespace exchange {

// Reader states.
inline constexpr int kHpglBetween = 0;
inline constexpr int kHpglOneLetter = 1;
inline constexpr int kHpglInInstruction = 2;
inline constexpr int kHpglSkipping = 3;

// Parameter modes of ClassifyHpglInstruction.
inline constexpr int kHpglNoParams = 0;
inline constexpr int kHpglNumbers = 1;
inline constexpr int kHpglLabelText = 2;

// Reads every byte and executes the instructions it completes. `rejected`
// is set, and reading stops, when the file is not HP-GL (a number after an
// instruction that takes none). A started instruction may be left pending
// in `ins` (state kHpglInInstruction) with its last number already added.
bool ReadHpglFile(CPlotImport& st, std::string_view bytes, int& state, int& letters, CInstruct& ins,
                  bool& rejected);
int ClassifyHpglInstruction(const char* mnemonic);
void ExecuteHpglInstruction(CPlotImport& st, const CInstruct& ins);
void UpdateHpglScaling(CPlotImport& st);
void SnapshotHpglState(const CPlotImport& st, CGLPrimitive& primitive);
// `pos` in user units; the label is stored in 0.01 mm. Text bytes are GBK.
void AddHpglLabel(CPlotImport& st, std::string_view text, CDblPoint pos);
void ClearInstruction(CInstruct& ins);
void ResetInstruction(CInstruct& ins, int& state, int& letters);

// The calling order for one file: reset, read, run a pending instruction,
// clear. False when the file was rejected (what it produced is then for the
// caller to drop).
bool ReadHpglDrawing(CPlotImport& st, std::string_view bytes);

}  // namespace exchange
