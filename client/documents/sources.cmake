# Engine: services and what they share; no widgets.
target_sources(durora_engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DocumentKind.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentLifecycle.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentLifecycle.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentMessages.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentMessages.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentNumbering.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentNumbering.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentRefusal.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentStore.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentStore.h
  ${CMAKE_CURRENT_LIST_DIR}/FlagCommand.cpp ${CMAKE_CURRENT_LIST_DIR}/FlagCommand.h
  ${CMAKE_CURRENT_LIST_DIR}/LineComputation.cpp ${CMAKE_CURRENT_LIST_DIR}/LineComputation.h
  ${CMAKE_CURRENT_LIST_DIR}/PartnerBalance.cpp ${CMAKE_CURRENT_LIST_DIR}/PartnerBalance.h
  ${CMAKE_CURRENT_LIST_DIR}/SizeHeadings.cpp ${CMAKE_CURRENT_LIST_DIR}/SizeHeadings.h
  ${CMAKE_CURRENT_LIST_DIR}/StockNoteWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/StockNoteWriter.h
  ${CMAKE_CURRENT_LIST_DIR}/TableAccess.cpp ${CMAKE_CURRENT_LIST_DIR}/TableAccess.h
  ${CMAKE_CURRENT_LIST_DIR}/TradeKinds.cpp ${CMAKE_CURRENT_LIST_DIR}/TradeKinds.h
)
# Windows.
target_sources(durora_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CriteriaStrip.cpp ${CMAKE_CURRENT_LIST_DIR}/CriteriaStrip.h
  ${CMAKE_CURRENT_LIST_DIR}/DatePicker.cpp ${CMAKE_CURRENT_LIST_DIR}/DatePicker.h
  ${CMAKE_CURRENT_LIST_DIR}/DescribedWindows.h
  ${CMAKE_CURRENT_LIST_DIR}/DescriptionParts.cpp ${CMAKE_CURRENT_LIST_DIR}/DescriptionParts.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentDescription.h
  ${CMAKE_CURRENT_LIST_DIR}/DocumentWindow.cpp ${CMAKE_CURRENT_LIST_DIR}/DocumentWindow.h
  ${CMAKE_CURRENT_LIST_DIR}/GoodsLinesPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/GoodsLinesPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/GridCursorLink.cpp ${CMAKE_CURRENT_LIST_DIR}/GridCursorLink.h
  ${CMAKE_CURRENT_LIST_DIR}/HeaderForm.cpp ${CMAKE_CURRENT_LIST_DIR}/HeaderForm.h
  ${CMAKE_CURRENT_LIST_DIR}/LinesPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/LinesPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/LineWriteGuard.cpp ${CMAKE_CURRENT_LIST_DIR}/LineWriteGuard.h
  ${CMAKE_CURRENT_LIST_DIR}/LookupField.cpp ${CMAKE_CURRENT_LIST_DIR}/LookupField.h
  ${CMAKE_CURRENT_LIST_DIR}/PickList.cpp ${CMAKE_CURRENT_LIST_DIR}/PickList.h
  ${CMAKE_CURRENT_LIST_DIR}/PurchaseDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/PurchaseDocuments.h
  ${CMAKE_CURRENT_LIST_DIR}/RegisterDocumentWindows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SalesDocuments.cpp ${CMAKE_CURRENT_LIST_DIR}/SalesDocuments.h
)
