#include "game/effects/AutoTyper.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"

namespace nh {

void AutoTyper::Start() {
    std::string typed = text;
    if (!typed.empty()) text.clear();
    if (!textBox) {
        Log::Warning("AutoTyper on ", gameObject()->name, " has no text box to type into");
        return;
    }
    StartRoutine(TypeText(std::move(typed)));
}

Routine AutoTyper::TypeText(std::string typed) {
    co_await WaitForSeconds(kLetterPause);
    for (size_t i = 0; i < typed.size();) {
        // The box may go with its panel while the text is typed.
        Text* box = textBox.get();
        if (!box) co_return;
        // One character at a time, with all the bytes of a UTF-8 sequence together.
        size_t end = i + 1;
        while (end < typed.size() && (static_cast<unsigned char>(typed[end]) & 0xC0) == 0x80) ++end;
        box->text.append(typed, i, end - i);
        i = end;
        co_await WaitForSeconds(kLetterPause);
    }
}

}  // namespace nh
