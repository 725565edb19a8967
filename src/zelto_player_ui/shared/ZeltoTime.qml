pragma Singleton
import QtQuick

QtObject {
    // Whole seconds as minutes and seconds, each at least two digits: 187 -> "03:07".
    function formatedTime(seconds) {
        const total = Math.max(0, Math.floor(Number(seconds) || 0))
        const pad = n => n < 10 ? "0" + n : String(n)
        return pad(Math.floor(total / 60)) + ":" + pad(total % 60)
    }

    // Milliseconds (possibly absent) cut down to whole seconds, then formatted.
    function formatedMs(ms) {
        return formatedTime(Math.floor((Number(ms) || 0) / 1000))
    }
}
