# The installation's built-in configuration. The defaults are the demo installation:
# every host is the bundled demo platform on loopback. A production build passes its
# real hosts with -D.
set(LAUNCHER_PLATFORM_HOST "127.0.0.1:18471" CACHE STRING "Host of the platform's game-list (zone-list) pages")
set(LAUNCHER_GAME_HOST "127.0.0.1:18472" CACHE STRING "Host of the game pages (demo platform only)")
set(LAUNCHER_UPDATE_HOST "127.0.0.1:18473" CACHE STRING "Host of the maker's update server")

set(LAUNCHER_ACCOUNT_FIELD_NAME "" CACHE STRING "Zone-list page element whose value is read")
set(LAUNCHER_BOOT_MARKER "oxbow_gameboot.php?" CACHE STRING "Marks the platform's game-boot address")
set(LAUNCHER_GAME_HOST_MARKER "/${LAUNCHER_PLATFORM_HOST}/" CACHE STRING "A game-page address containing this hands back")
set(LAUNCHER_ACCOUNT_PAGE_MARKER "zonelist_s." CACHE STRING "Marks the zone-list page")
set(LAUNCHER_LOG_FILE_NAME "aa_updateself_yuljov_log.txt" CACHE STRING "Diagnostic log file name")
set(LAUNCHER_PARAM_FILE_NAME "aa_updateself_yuljov_param.ini" CACHE STRING "Update state file name")
set(LAUNCHER_VERSION_PAGE_URL "http://${LAUNCHER_UPDATE_HOST}/loginexeweb/yul/jovloginver.html" CACHE STRING "Version page address")
set(LAUNCHER_GAME_NAME "yulTovuna" CACHE STRING "The game's display name")
set(LAUNCHER_LOGIN_URL "http://${LAUNCHER_PLATFORM_HOST}/zonelist_s.html" CACHE STRING "Zone-list and login page")
set(LAUNCHER_FORUM_URL "" CACHE STRING "Forum link")
set(LAUNCHER_SERVICE_URL "" CACHE STRING "Customer-service link")
set(LAUNCHER_MAIN_SITE_URL "" CACHE STRING "Main-site link")
set(LAUNCHER_APP_TITLE "yulTovuna极速登录器" CACHE STRING "Application title")
set(LAUNCHER_SERVER_INFO_URL_FMT "" CACHE STRING "Server-information address format (one %s for the zone)")
set(LAUNCHER_STATUS_ERROR_MARKER "" CACHE STRING "Status text marking a failed page")
set(LAUNCHER_UPDATE_MODE "1" CACHE STRING "Update mode: 1 or 2 check and apply updates, anything else starts nothing")
set(LAUNCHER_VERSION "1.0.8.0" CACHE STRING "The launcher's built-in version")

# Settings of the safer forms.
set(LAUNCHER_UPDATE_PUBLIC_KEY "kekzFTtsWjyqZZ62AtwQbPW9fxsXPjnF4RXlC/VxVrM=" CACHE STRING "Base64 Ed25519 public key that signs builds (default: the demo key of tools/demo_platform); empty accepts no build")
set(LAUNCHER_DOWNLOAD_LIMIT_BYTES "268435456" CACHE STRING "Largest build download accepted, in bytes")
set(LAUNCHER_CONNECT_TIMEOUT_MS "15000" CACHE STRING "Connect time-out of every HTTP request")
set(LAUNCHER_TRANSFER_TIMEOUT_MS "60000" CACHE STRING "Time-out of a transfer that stops moving")

set(LAUNCHER_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_SOURCE_DIR}/src/app/buildconfig.h.in" "${LAUNCHER_GENERATED_DIR}/buildconfig.h" @ONLY)
add_library(launcher_config INTERFACE)
target_include_directories(launcher_config INTERFACE "${LAUNCHER_GENERATED_DIR}")
