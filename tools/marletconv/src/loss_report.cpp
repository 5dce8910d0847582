/*
 * Words each loss as a translated message on out_ and sums up at the end. add picks the text by
 * loss.kind and reads just the fields that kind uses; finish works from the count alone, so it
 * belongs after the last add. main also takes its exit status from that count.
 */
#include "loss_report.h"

#include <libintl.h>

namespace marletconv {

void LossReport::add(const std::string &input, unsigned long long line, const Loss &loss) {
  // The count goes up before either test, so that silent or unshown losses still reach lines();
  // with shown_ at 10, the 11th call makes it 11 and returns here.
  if (++lines_ > shown_ || silent_) return;
  const char *name = input.c_str();
  switch (loss.kind) {
    case LossKind::beyond_latin1:
      std::fprintf(out_, gettext("%s:%llu: text lost at byte %zu: U+%04X is not in Latin-1\n"),
                   name, line, loss.byte, static_cast<unsigned>(loss.code_point));
      break;
    case LossKind::malformed:
      if (loss.encoding != nullptr)
        std::fprintf(out_, gettext("%s:%llu: text lost at byte %zu of its UTF-8: malformed %s\n"),
                     name, line, loss.byte, loss.encoding);
      else
        std::fprintf(out_, gettext("%s:%llu: text lost at byte %zu: malformed UTF-8\n"), name, line,
                     loss.byte);
      break;
    case LossKind::not_in_encoding:
      std::fprintf(out_, gettext("%s:%llu: text lost at byte %zu: U+%04X is not in %s\n"), name,
                   line, loss.byte, static_cast<unsigned>(loss.code_point), loss.encoding);
      break;
    case LossKind::no_character:
      std::fprintf(out_, gettext("%s:%llu: text lost at byte %zu: it is not %s\n"), name, line,
                   loss.byte, loss.encoding);
      break;
    case LossKind::zero_byte:
      std::fprintf(out_,
                   gettext("%s:%llu: text lost at byte %zu: a zero byte cuts the line short\n"),
                   name, line, loss.byte);
      break;
    // The byte's value comes before its position here, and translations must keep that order.
    case LossKind::unconverted:
      std::fprintf(out_,
                   gettext("%s:%llu: line left unconverted: byte 0x%02X at %zu cannot start a "
                           "character\n"),
                   name, line, static_cast<unsigned>(loss.unstartable), loss.byte);
      break;
    case LossKind::not_in_page:
      std::fprintf(out_, gettext("%s:%llu: text lost at byte %zu: U+%04X is not in CP%u\n"), name,
                   line, loss.byte, static_cast<unsigned>(loss.code_point), loss.code_page);
      break;
    // Prints nothing, though the line is already counted: LongLine::convert calls add only for
    // another kind.
    case LossKind::none:
      break;
  }
}

void LossReport::finish() const {
  if (lines_ == 0 || silent_) return;
  std::fprintf(out_,
               ngettext("marletconv: text lost on %llu line\n",
                        "marletconv: text lost on %llu lines\n", lines_),
               lines_);
  // Exactly shown_ losses were all printed, so the note needs at least one more.
  if (lines_ > shown_)
    std::fprintf(out_,
                 ngettext("marletconv: only the first %llu is shown\n",
                          "marletconv: only the first %llu are shown\n", shown_),
                 shown_);
}

}  // namespace marletconv
