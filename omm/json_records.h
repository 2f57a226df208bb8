#pragma once
// Reading the records of a mean-elements message in its JSON form.
// A JSON array of record objects, as the public catalogs publish them, or one object.
// The fields of interest are members of the record object itself.

#include <cstddef>
#include <functional>

#include "omm/omm_record.h"

namespace velmora::omm {

// Hands each record to `sink` when its object ends.
void ReadJsonRecords(MessageText text, const RecordSink& sink);

// The same for a message read piece by piece, in up to `parts` parts at once, each on a
// thread of its own with a sink of its own: `sinkOfPart(i)` is asked for part i's sink
// before any is read. A part after the first starts where a record seems to start, and
// counts only if the part before it ends exactly there; otherwise that part reads on to
// the end. Returns how many parts count, from the first: every record went to the sinks
// of those, in the order of the text.
std::size_t ReadJsonRecords(const MessagePieces& pieces, std::size_t parts,
                            const std::function<RecordSink(std::size_t part)>& sinkOfPart);

// How many parts a message of `size` bytes is best read in on this machine: one for a
// small message, never more than the processors.
std::size_t JsonPartsFor(std::size_t size);

// What threads that write memory of their own keep apart: two threads writing the same
// line of the processor's cache stall each other, even at different bytes.
constexpr std::size_t kCacheLineBytes = 64;

}  // namespace velmora::omm
