# Windows: the parts business windows share.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CloseQuestion.cpp ${CMAKE_CURRENT_LIST_DIR}/CloseQuestion.h
  ${CMAKE_CURRENT_LIST_DIR}/DatasetScope.cpp ${CMAKE_CURRENT_LIST_DIR}/DatasetScope.h
  ${CMAKE_CURRENT_LIST_DIR}/LoggedIn.cpp ${CMAKE_CURRENT_LIST_DIR}/LoggedIn.h
  ${CMAKE_CURRENT_LIST_DIR}/StatusStrip.cpp ${CMAKE_CURRENT_LIST_DIR}/StatusStrip.h
  ${CMAKE_CURRENT_LIST_DIR}/TabGuard.cpp ${CMAKE_CURRENT_LIST_DIR}/TabGuard.h
)
