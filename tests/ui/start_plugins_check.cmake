# The desktop app starts without loading any image format plugin: it runs
# off screen for a few seconds with Qt's plugin log on, and the log must show
# the platform plugin and no image format plugin.
#   cmake -DVEXLO=<vexlo binary> -DCONFIG=<settings folder> -P start_plugins_check.cmake
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{QT_DEBUG_PLUGINS} 1)
set(ENV{XDG_CONFIG_HOME} ${CONFIG})
set(ENV{XDG_CACHE_HOME} ${CONFIG}/cache)
execute_process(COMMAND timeout -s KILL 5 ${VEXLO}
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(APPEND out "${err}")
if(NOT out MATCHES "platforms/libqoffscreen[^\n]*loaded library")
  message(FATAL_ERROR "the app did not start off screen:\n${out}")
endif()
if(out MATCHES "imageformats/[^\n]*loaded library")
  string(REGEX MATCHALL "imageformats/[^\n]*loaded library" loaded "${out}")
  message(FATAL_ERROR "image format plugins loaded at start: ${loaded}")
endif()
