# Engine: services and what they share; no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DataSources.cpp ${CMAKE_CURRENT_LIST_DIR}/DataSources.h
  ${CMAKE_CURRENT_LIST_DIR}/LoginAttempts.h
  ${CMAKE_CURRENT_LIST_DIR}/LoginService.cpp ${CMAKE_CURRENT_LIST_DIR}/LoginService.h
  ${CMAKE_CURRENT_LIST_DIR}/OperatorSession.h
  ${CMAKE_CURRENT_LIST_DIR}/PasswordService.cpp ${CMAKE_CURRENT_LIST_DIR}/PasswordService.h
  ${CMAKE_CURRENT_LIST_DIR}/RightsService.cpp ${CMAKE_CURRENT_LIST_DIR}/RightsService.h
  ${CMAKE_CURRENT_LIST_DIR}/SessionRights.cpp ${CMAKE_CURRENT_LIST_DIR}/SessionRights.h
)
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
