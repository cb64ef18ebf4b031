// The helper's own script in every page document: it tells the helper what
// the focused element does with keys (the kKeys bits of webview_protocol.h)
// whenever that changes, through the "ostraKeys" script-message handler.
#pragma once

namespace ostra::helper {

// Works out what the focused element does with keys and posts it as a number, but only when that
// number differs from the last one sent. keyUse adds up bits: a textarea gives 1 + 2 = 3, a number
// input 1 + 4 = 5, a range slider 4, and a disabled element or none at all 0. Because last starts
// at -1, which no result equals, the first report is sent even when it is 0. Focus events and the
// mutation observer share report, so repeated triggers cost no extra message. The three bit values
// must stay equal to the kKeys constants.
inline constexpr const char* kKeyUseScript = R"JS((function () {
  var TYPES_TEXT = 1, MOVES_LINES = 2, STEPS_VALUE = 4;
  var inputUse = {
    text: TYPES_TEXT, search: TYPES_TEXT, url: TYPES_TEXT, tel: TYPES_TEXT, email: TYPES_TEXT,
    password: TYPES_TEXT, number: TYPES_TEXT | STEPS_VALUE, date: TYPES_TEXT | STEPS_VALUE,
    time: TYPES_TEXT | STEPS_VALUE, 'datetime-local': TYPES_TEXT | STEPS_VALUE, month: TYPES_TEXT | STEPS_VALUE,
    week: TYPES_TEXT | STEPS_VALUE, range: STEPS_VALUE
  };
  function keyUse(element) {
    if (!element || element.disabled) return 0;
    if (element.isContentEditable) return TYPES_TEXT | MOVES_LINES;
    var use = 0;
    if (element.tagName === 'TEXTAREA') use = TYPES_TEXT | MOVES_LINES;
    else if (element.tagName === 'SELECT') use = STEPS_VALUE;
    else if (element.tagName === 'INPUT') use = inputUse[element.type] || 0;
    // a read-only field types nothing (a slider ignores the attribute)
    return element.readOnly && (use & TYPES_TEXT) ? 0 : use;
  }
  var last = -1;
  function report() {
    var use = keyUse(document.activeElement);
    if (use === last) return;
    last = use;
    window.webkit.messageHandlers.ostraKeys.postMessage(use);
  }
  document.addEventListener('focusin', report, true);
  // the next element's focusin follows at once: report once, after both
  document.addEventListener('focusout', function () { setTimeout(report, 0); }, true);
  // a focused element removed, disabled or retyped changes without a focus event
  new MutationObserver(report).observe(document, {
    subtree: true, childList: true, attributes: true,
    attributeFilter: ['disabled', 'readonly', 'type', 'contenteditable']
  });
})();
)JS";

} // namespace ostra::helper
