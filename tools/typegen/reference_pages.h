#pragma once
// The reference pages (docs/reference): an index, one page per class with every member,
// parameter, help string and event, and pictures of every control in several states; and the
// gallery of those pictures (docs/gallery.md).

#include "type_model.h"

#include <string>

namespace korvex::typegen {

// The gallery page (every control's pictures, linking into the reference) goes to
// `galleryPath` unless it is empty; it links to the reference as the folder "reference" beside it.
void writeReferencePages(const TypeModel& model, const std::string& directory,
                         const std::string& galleryPath = {});

} // namespace korvex::typegen
