#pragma once
#include <cstdint>
#include <vector>

#include "geometry/rect.h"
#include "model/pttn.h"
#include "nesting/nest_records.h"

class CMarkerDoc;

// Lists of placed pieces for the nesting, the group moves, the editing tools
// and the output checks. Lists only point to the caller's pieces and compare
// them by identity; they hold a piece once unless the caller put it in twice.
// Every rectangle test uses a piece's buffer rectangle (m_rcBuffer, right and
// bottom the largest coordinates). Marker coordinates, hundredths of a mm.
namespace nesting {

// Removes the first occurrence of the item, when present.
void RemoveListItem(std::vector<CPttn*>& list, const CPttn* item);
// For each item of `other`, in its order, removes its first occurrence.
void RemoveListItems(std::vector<CPttn*>& list, const std::vector<CPttn*>& other);

// Union of the pieces' buffer rectangles; (0, 0, 0, 0) for an empty list.
CRect GetPttnListBoundRect(const std::vector<CPttn*>& pieces);

// Appends to `target`, in list order, each piece not in `exclude` (may be
// null) whose buffer rectangle meets `rect`; touching counts.
void CollectPttnsInRect(const std::vector<CPttn*>& pieces, const CRect& rect, std::vector<CPttn*>& target,
                        const std::vector<CPttn*>* exclude);

// The first record of the piece; null when none.
CPttnSideGaps* FindSideGapsOfPttn(std::vector<CPttnSideGaps>& records, const CPttn* piece);

// The largest (`maximum`) or smallest piece dimension of the list: mode 1
// takes each box's height, and its width too when the piece may take a
// quarter turn; mode 2 the width, and the height too when it may turn; mode 3
// both. A piece may turn when `rotation_limit` is off or its row-0 rotation
// freedom is four ways or any. An empty list gives INT32_MIN (maximum) or
// INT32_MAX (minimum).
int32_t GetPttnListExtremeSize(const std::vector<CPttn*>& pieces, int32_t mode, bool maximum, bool rotation_limit);

// Both normalised, then (max of lefts, max of tops, min of rights, min of
// bottoms); the result may be empty or inverted.
CRect ClipRectToRect(CRect rect, CRect limit);

// For every record of the piece (the last one wins): the profile becomes the
// record's row bands as runs at their right (`right_side`) or left edges.
// 1 when a record was found, else 0 (the profile untouched).
int32_t LoadProfileFromSideGaps(const CPttn* piece, const std::vector<CPttnSideGaps>& records,
                                CSideRunArray& profile, bool right_side);
// 1 when no point of the buffer outline lies right of the profile: a point at
// the height of a run's inside must not pass its x; on a boundary between two
// runs it may pass one of them, unless that is the profile's first or last run.
int32_t IsPttnLeftOfProfile(const CPttn& piece, const CSideRunArray& profile);

// The active marker's placed pieces, then its buffer-marker pieces, appended.
void CollectMarkerAndBufferPttns(CMarkerDoc& doc, std::vector<CPttn*>& list);
// Each placed piece of the active marker, in order, put at the head of the
// list (so they end up reversed in front of what it held).
void PrependMarkerPttns(CMarkerDoc& doc, std::vector<CPttn*>& list);

// CPttn::MoveBy on every piece, not forced (locked or fixed pieces stay);
// nothing for (0, 0).
void OffsetPttnList(const std::vector<CPttn*>& list, int32_t dx, int32_t dy);
// Moves the list `distance` in slide direction dir (0 left, 1 right, 2 up,
// 3 down; another code moves nothing); nothing for distance <= 0.
void NudgePttnList(const std::vector<CPttn*>& list, int32_t dir, int32_t distance);
// Clears each piece's selected flag, then empties the list.
void DeselectPttnList(std::vector<CPttn*>& list);
// Appends each item of `source` that `target` does not hold yet.
void AppendUniquePtrs(const std::vector<CPttn*>& source, std::vector<CPttn*>& target);
// Removes from `list` every item that `other` holds; nothing when other is null.
void RemovePtrsInList(std::vector<CPttn*>& list, const std::vector<CPttn*>* other);
// Puts each item of `first`, then each of `second`, at the head of `target`.
void PrependTwoLists(const std::vector<CPttn*>& first, const std::vector<CPttn*>& second,
                     std::vector<CPttn*>& target);

// The push code (m_nFoldSide) common to the pieces: 0 when none has one, the
// shared code when all non-zero codes agree, 5 as soon as two differ.
int32_t GetCommonPushDir(const std::vector<CPttn*>& list);

}  // namespace nesting
