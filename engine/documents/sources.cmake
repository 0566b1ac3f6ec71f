# Engine: no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentKind.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentLifecycle.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentLifecycle.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentMessages.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentMessages.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentNumbering.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentNumbering.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentStore.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentStore.h
  ${CMAKE_CURRENT_LIST_DIR}/FlagCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/FlagCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/LineComputation.cpp ${CMAKE_CURRENT_LIST_DIR}/LineComputation.h
  ${CMAKE_CURRENT_LIST_DIR}/LineWriteGuard.cpp ${CMAKE_CURRENT_LIST_DIR}/LineWriteGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/PartnerBalance.cpp ${CMAKE_CURRENT_LIST_DIR}/PartnerBalance.h
  ${CMAKE_CURRENT_LIST_DIR}/OversellGuard.cpp ${CMAKE_CURRENT_LIST_DIR}/OversellGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/SizeHeadings.cpp ${CMAKE_CURRENT_LIST_DIR}/SizeHeadings.h
  ${CMAKE_CURRENT_LIST_DIR}/StockNoteTie.cpp ${CMAKE_CURRENT_LIST_DIR}/StockNoteTie.h
  ${CMAKE_CURRENT_LIST_DIR}/StockNoteWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/StockNoteWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/StockOnHandQuery.cpp ${CMAKE_CURRENT_LIST_DIR}/StockOnHandQuery.h
)
