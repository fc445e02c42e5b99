package com.brightmoor.emberfall;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * What the stand-in host answers and what it was asked. Tests script answers by method name (as text, parsed
 * to the method's result type) or make a method throw, and read the call log, all through JNI. A method with
 * no scripted answer gives what the game gets when the method is missing.
 */
public final class HostScript {
    private static final Map<String, String> answers = new HashMap<>();
    private static final Map<String, String> failures = new HashMap<>();
    private static final List<String> calls = new ArrayList<>();

    private HostScript() {}

    public static synchronized void answer(String method, String value) {
        answers.put(method, value);
    }

    public static synchronized void fail(String method, String message) {
        failures.put(method, message);
    }

    public static synchronized void reset() {
        answers.clear();
        failures.clear();
        calls.clear();
    }

    /** One line per call, oldest first: name(arguments), texts quoted, longs with L, floats with f. */
    public static synchronized String calls() {
        return String.join("\n", calls);
    }

    static synchronized void record(String method, Object... arguments) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < arguments.length; ++i) {
            if (i > 0) line.append(", ");
            line.append(describe(arguments[i]));
        }
        calls.add(line.append(')').toString());
        String failure = failures.get(method);
        if (failure != null) throw new IllegalStateException(failure);
    }

    static synchronized String text(String method, String fallback) {
        return answers.getOrDefault(method, fallback);
    }

    static boolean bool(String method, boolean fallback) {
        String value = text(method, null);
        return value == null ? fallback : Boolean.parseBoolean(value);
    }

    static int integer(String method, int fallback) {
        String value = text(method, null);
        return value == null ? fallback : Integer.parseInt(value);
    }

    static long longInteger(String method, long fallback) {
        String value = text(method, null);
        return value == null ? fallback : Long.parseLong(value);
    }

    static float decimal(String method, float fallback) {
        String value = text(method, null);
        return value == null ? fallback : Float.parseFloat(value);
    }

    private static String describe(Object value) {
        if (value == null) return "null";
        if (value instanceof String) return '"' + ((String) value).replace("\\", "\\\\").replace("\"", "\\\"") + '"';
        if (value instanceof String[]) {
            StringBuilder out = new StringBuilder("{");
            String[] texts = (String[]) value;
            for (int i = 0; i < texts.length; ++i) out.append(i > 0 ? ", " : "").append(describe(texts[i]));
            return out.append('}').toString();
        }
        if (value instanceof Long) return value + "L";
        if (value instanceof Float) return value + "f";
        return String.valueOf(value);
    }
}
