# Secrets and addresses are build settings with development defaults. They reach the code through one
# generated header (KXBuildSettings.h) and are never logged or shown.
set(EMBERFALL_API_SIGNING_CONSTANT "0123456789abcdef0123456789abcdef" CACHE STRING "Request signing constant (32 characters)")
set(EMBERFALL_API_BASE_URL "https://127.0.0.1:8443" CACHE STRING "Game server base address")
set(EMBERFALL_STATIC_BASE_URL "http://127.0.0.1:8080" CACHE STRING "Static-content host base address")
set(EMBERFALL_BRIDGE_BASE_URL "http://127.0.0.1:8081" CACHE STRING "Account-bridge host base address")
set(EMBERFALL_SUPPORT_BASE_URL "http://127.0.0.1:8082" CACHE STRING "Support form host base address")
set(EMBERFALL_INSTALL_LANDING_PAGE "lp/install.html" CACHE STRING "Install landing page (path on the static host)")
set(EMBERFALL_LINE_PACKAGE_ID "line.messenger.dev" CACHE STRING "Package id of the LINE app, for invitations")
set(EMBERFALL_LINE_MESSAGE_SCHEME "linedev://msg/text/" CACHE STRING "LINE app's text-message URL scheme prefix")
set(EMBERFALL_LINE_SHARE_URL "http://127.0.0.1:8080/line/msg/text/?" CACHE STRING "LINE web share address prefix")
set(EMBERFALL_SAVE_PASS_SEED "devpass" CACHE STRING "Seed of the save file's pass phrase")
set(EMBERFALL_SAVE_SALT_SEED "devsalt" CACHE STRING "Seed of the save file's salt")
set(EMBERFALL_BOX_SEED "devbox" CACHE STRING "Seed of the file cipher's key material")
set(EMBERFALL_SPRITE_KEY_SEED "devsprite" CACHE STRING "Seed of the enciphered sprite files' key")
mark_as_advanced(EMBERFALL_API_SIGNING_CONSTANT EMBERFALL_SAVE_PASS_SEED EMBERFALL_SAVE_SALT_SEED
    EMBERFALL_BOX_SEED EMBERFALL_SPRITE_KEY_SEED)
# Development settings: configured only into development builds (EMBERFALL_DEVELOPER_MENU), so that a release
# build holds none of them.
set(EMBERFALL_DEV_ADMIN_PAGE_PATH "/admin/test-users" CACHE STRING
    "Path of the test server's administration page listing its test users (developer menu only)")
# Limits on what a server can make the game hold (bytes).
set(EMBERFALL_MAX_ANSWER_BYTES "16777216" CACHE STRING "Largest API answer body taken")
set(EMBERFALL_MAX_ASSET_FILE_BYTES "268435456" CACHE STRING "Largest downloaded asset file taken")
set(EMBERFALL_MAX_ARCHIVE_ENTRY_BYTES "268435456" CACHE STRING "Largest inflated size of one asset archive entry")
set(EMBERFALL_MAX_ARCHIVE_TOTAL_BYTES "536870912" CACHE STRING "Largest inflated size of a whole asset archive")
