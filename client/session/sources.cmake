# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AccountSetWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/AccountSetWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/Artwork.cpp ${CMAKE_CURRENT_LIST_DIR}/Artwork.h
  ${CMAKE_CURRENT_LIST_DIR}/ClientStyle.cpp ${CMAKE_CURRENT_LIST_DIR}/ClientStyle.h
  ${CMAKE_CURRENT_LIST_DIR}/DialogParts.cpp ${CMAKE_CURRENT_LIST_DIR}/DialogParts.h
  ${CMAKE_CURRENT_LIST_DIR}/LoginWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/LoginWindowKind.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginWindowKind.h
  ${CMAKE_CURRENT_LIST_DIR}/PasswordWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/PasswordWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/SplashWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/SplashWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/StartupTrace.cpp ${CMAKE_CURRENT_LIST_DIR}/StartupTrace.h
)
