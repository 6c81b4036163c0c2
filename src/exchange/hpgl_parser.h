#pragma once
// Reader of HP-GL plot files into loose entities: pen strokes as open
// polylines (type 2) and labels as texts (type 1), in plotter units after the
// file's own IP/SC scaling. The piece builder links the strokes into pieces.
// It interprets the subset DF IN IP SC PA PD PU LT SP DI DT LB LO SI PG PE;
// anything else is skipped, and malformed input is never refused.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/import_entities.h"
#include "platform/prompt.h"

// One scanned instruction: up to two upper-cased letters and its numbers.
struct CHpglInstruction {
    char m_szMnemonic[4] = {0, 0, 0, 0};
    std::vector<double> m_arArgs;
    int m_nMnemonicLen = 0;

    void Reset();
    bool Is(const char* two) const { return m_szMnemonic[0] == two[0] && m_szMnemonic[1] == two[1]; }
};

class CHpglParser {
public:
    // 1 when the file was scanned; 0 when it cannot be read ("File could not
    // be opened " goes out through the prompt) or holds neither ',' nor '*'.
    int Read(const std::filesystem::path& file, platform::Prompt& prompt);
    // The same on bytes already in memory (no message).
    int ReadBytes(std::string_view bytes);
    // Forgets every entity and point of the import.
    void Clear();

    CImportArena& Arena() { return m_arena; }

    // Entities in creation order (polylines and texts); they live in Arena().
    std::vector<CImportEntity*> m_lstEntities;
    std::string m_strFile;

    CImportPoint m_ptP1{0.0, 0.0};
    CImportPoint m_ptP2{40000.0, 40000.0};
    double m_dXMin = 0.0, m_dXMax = 40000.0, m_dYMin = 0.0, m_dYMax = 40000.0;
    int m_nScaleType = 0;
    double m_dLeftPct = 50.0, m_dBottomPct = 50.0;
    double m_dScaleX = 1.0, m_dScaleY = 1.0;
    CImportPoint m_ptOrigin{0.0, 0.0};
    CImportPoint m_ptPen{0.0, 0.0};  // transformed
    int m_nCurPen = 0;
    int m_bPenDown = 0;
    int m_bAbsolute = 1;
    int m_nCurLineType = 0;
    char m_chTerminator = 3;
    double m_dCharWidth = 0.285 * 400;  // plotter units, like everything else
    double m_dCharHeight = 150.0;
    double m_dLabelDir = 0.0;
    int m_nLabelOrigin = 1;
    std::string m_strLabel;
    double m_dMaxX = 0.0, m_dMaxY = 0.0;
    CImportPolyline* m_pCurLine = nullptr;
    int m_nPenUpCount = 0;

    void Scan(std::string_view text);
    void Execute(const CHpglInstruction& rec);
    void Reset();
    void UpdateScaling();
    void AddLabel(const std::string& text, const CImportPoint& pos);

private:
    void default_state(bool also_pen);
    CImportPoint transform(double x, double y) const;
    void move_to(double x, double y);
    void pen_up(const std::vector<double>& args);
    void pen_down(const std::vector<double>& args);
    void encoded_polyline(std::string_view data);

    CImportArena m_arena;
    CImportPoint m_user_pos{0.0, 0.0};  // untransformed, for PE's relative moves
};
