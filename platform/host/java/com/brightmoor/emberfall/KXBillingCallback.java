package com.brightmoor.emberfall;

/** The store's results, handed to the game's billing manager. */
public final class KXBillingCallback {
    private KXBillingCallback() {}

    public static native void onResultGetItem(String item);

    public static native void onResultSuccess(String receipt);

    public static native void onResultCancel();

    public static native void onResultFailure(String message, int code);

    public static native void onResultRecover();

    // The store's side: what the host calls when a purchase moves on.

    public static void deliverGetItem(String item) {
        onResultGetItem(item);
    }

    public static void deliverSuccess(String receipt) {
        onResultSuccess(receipt);
    }

    public static void deliverCancel() {
        onResultCancel();
    }

    public static void deliverFailure(String message, int code) {
        onResultFailure(message, code);
    }

    public static void deliverRecover() {
        onResultRecover();
    }
}
